// Every Japanese text the programs can show has its English entry, and the English table holds
// nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "source_texts.h"
#include "text/catalogue.h"

namespace zelto {
namespace {

namespace fs = std::filesystem;
using testing::SourceText;

// The macro is a compile-time path into the source tree, so the tests read the files as they lie
// on disk when they run; the tree must still be there then.
const fs::path kSourceTree = ZELTO_SOURCE_TREE;

// Reads in binary, so the scanners get the bytes unchanged. A file that cannot be opened gives an
// empty string and no error, so callers that need the file must check for it themselves.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every Japanese text of src/ and res/, in a stable order.
std::vector<SourceText> AllSourceTexts() {
    std::vector<fs::path> files;
    for (const char* folder : {"src", "res"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSourceTree / folder)) {
            // Directories are collected too; the extension check further down passes over whatever
            // is not .cpp, .h or .json.
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting keeps the failure messages in the same
    // order from run to run.
    std::sort(files.begin(), files.end());
    std::vector<SourceText> texts;
    for (const fs::path& path : files) {
        const std::string name = fs::relative(path, kSourceTree).string();
        const std::string ext = path.extension().string();
        // Stays empty for other file types; the help pages have their own test below.
        std::vector<SourceText> found;
        if (ext == ".cpp" || ext == ".h") {
            found = testing::CppTexts(name, ReadWhole(path));
        } else if (ext == ".json") {
            found = testing::JsonTexts(name, ReadWhole(path));
        }
        texts.insert(texts.end(), found.begin(), found.end());
    }
    return texts;
}

// Collects the places %1 to %9 with their repeats but without their order: "%2 of %1 (%1)" gives
// {%1, %1, %2}. A translation may move places around, but dropping or doubling one makes the sets
// differ.
std::multiset<std::string> Placeholders(std::string_view text) {
    std::multiset<std::string> found;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
            found.insert(std::string(text.substr(i, 2)));
        }
    }
    return found;
}

// An ampersand counts only with a letter or digit right after it, as in "(&S)"; one before a blank
// or at the end does not. The cast matters because UTF-8 bytes can be negative as char, which
// isalnum does not accept.
bool HasAccelerator(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&' && std::isalnum(static_cast<unsigned char>(text[i + 1]))) {
            return true;
        }
    }
    return false;
}

TEST(Catalogue, EveryJapaneseTextOfTheSourcesHasItsEnglishEntry) {
    const std::vector<SourceText> texts = AllSourceTexts();
    // Without this floor, a wrong path or a broken scanner would leave the loop nothing to check
    // and the test would pass.
    ASSERT_GT(texts.size(), 100u) << "the scan found next to nothing: is " << kSourceTree
                                  << " the source tree?";
    for (const SourceText& text : texts) {
        EXPECT_NE(EnglishText(text.text), nullptr)
            << text.file << ":" << text.line << ": no English entry in src/text/english.cpp for\n"
            << text.text;
    }
}

TEST(Catalogue, EveryEntryIsUsedAndReadsAsEnglish) {
    // Holds copies, because the vector that AllSourceTexts returns is gone once the loop ends.
    std::set<std::string> used;
    for (const SourceText& text : AllSourceTexts()) {
        used.insert(text.text);
    }
    std::set<std::string_view> seen;
    for (const CatalogueEntry& entry : EnglishCatalogue()) {
        // Names the entry in each failure below, as several of the messages do not show the
        // Japanese text.
        SCOPED_TRACE(std::string(entry.japanese));
        EXPECT_TRUE(seen.insert(entry.japanese).second) << "given twice";
        EXPECT_TRUE(used.contains(std::string(entry.japanese)))
            << "no source or res/ file holds this text any more";
        EXPECT_FALSE(entry.english.empty());
        EXPECT_FALSE(testing::HasJapanese(std::string(entry.english)))
            << "English entry holds Japanese: " << entry.english;
        EXPECT_EQ(Placeholders(entry.english), Placeholders(entry.japanese)) << entry.english;
        // Checked in one direction: an English text may have an accelerator where the Japanese has
        // none.
        if (HasAccelerator(entry.japanese)) {
            EXPECT_TRUE(HasAccelerator(entry.english))
                << "the accelerator is lost: " << entry.english;
        }
        // The tables' views must end in the literal's zero, as Tr hands out data().
        EXPECT_EQ(entry.english.data()[entry.english.size()], '\0');
    }
}

// The iterator does not descend, so the pages in en/ are not taken for topics themselves.
TEST(Catalogue, EveryHelpTopicHasItsEnglishPage) {
    int topics = 0;
    for (const auto& entry : fs::directory_iterator(kSourceTree / "res/help")) {
        if (entry.path().extension() != ".html") {
            continue;
        }
        ++topics;
        const fs::path english = kSourceTree / "res/help/en" / entry.path().filename();
        // Stops here because ReadWhole would give an empty text for a missing page, and that would
        // pass as free of Japanese.
        ASSERT_TRUE(fs::is_regular_file(english)) << english;
        EXPECT_FALSE(testing::HasJapanese(ReadWhole(english))) << english;
    }
    EXPECT_GT(topics, 0);
}

// The scanner finds what a translator's tool finds, and leaves out what it is told to.
TEST(Catalogue, SourceScanJoinsLiteralsAndHonoursItsMarks) {
    const std::string code =
        "// 注釈は文ではない\n"
        "const char* a = \"分割\" /* 間 */ \"中\\n\";\n"
        "char c = '\"'; const char* b = R\"x(復元 \"引用\")x\";\n"
        "const char* f = \"ＭＳ\";  // untranslated: a font\n"
        "const char* e = \"plain\";\n";
    const std::vector<SourceText> found = testing::CppTexts("x.cpp", code);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].text, "分割中\n");
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[1].text, "復元 \"引用\"");
    EXPECT_TRUE(testing::CppTexts("y.cpp", "// untranslated file: a script\n" + code).empty());

    // The word 参照 stands once as a value and once as a key, and only the value may be found.
    const std::vector<SourceText> json = testing::JsonTexts(
        "d.json", "{\"font\": {\"face\": \"ＭＳ\"}, \"text\": \"参照\", \"参照\": 1}");
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0].text, "参照");
}

}  // namespace
}  // namespace zelto
