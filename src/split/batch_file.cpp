// untranslated file: the batch file's text, the same bytes in every language.
// The restore batch file: a DOS command script beside the pieces that checks every piece is
// there and joins them with copy /b, for machines without Zelto.
#include <optional>

#include "platform/cp932.h"
#include "platform/file.h"
#include "set/travel_name.h"
#include "split/split_job.h"
#include "split/split_messages.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// Names holding one of these are quoted; percent signs are doubled inside the quotes.
constexpr std::string_view kCharsNeedingQuotes = " +&^%(),;=";

// A CP932 name as the command interpreter must read it.
std::string BatchName(const std::string& name) {
    if (!cp932::ContainsAnyChar(name, kCharsNeedingQuotes)) {
        return name;
    }
    std::string quoted = "\"";
    for (std::size_t pos = 0; pos < name.size();) {
        std::size_t length = cp932::CharLength(name, pos);
        if (length == 1 && name[pos] == '%') {
            quoted += '%';
        }
        quoted.append(name, pos, length);
        pos += length;
    }
    return quoted + "\"";
}

// Whether Windows would take the restored file's name for the batch file's own. Its names
// ignore the case of letters and lose their trailing dots and blanks, so the copy to
// "SETUP.BAT" would write over "SETUP.bat" while it runs, and the command interpreter would
// read on in the restored bytes as commands. Compared in UTF-8, whose multibyte characters
// hold no ASCII bytes that folding could change.
bool RestoresOverItself(const std::string& restored, const std::string& batch) {
    auto windowsForm = [](std::string name) {
        while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
            name.pop_back();
        }
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return name;
    };
    return windowsForm(restored) == windowsForm(batch);
}

// The fixed lines, in CP932.
std::string Cp932(const char* utf8) {
    return cp932::FromUtf8(utf8).value_or(utf8);
}

}  // namespace

const char* CSplitJob::BatchFileNameRefusal() const {
    const std::string sourceName = m_source.GetName() + m_source.GetExt();
    for (const std::string& name : {sourceName, m_target.GetName()}) {
        if (const char* refusal = TravelNameRefusal(name, TravelFile::BatchFile)) {
            return refusal;
        }
    }
    if (RestoresOverItself(TravelForm(sourceName), m_target.GetName() + ".bat")) {
        return split_text::kNameIsBatchFile;
    }
    return nullptr;
}

std::int32_t CSplitJob::WriteBatchFile() {
    // A batch file that would be the input itself gets the refusal of every such file below.
    const std::string restored = TravelForm(m_source.GetName() + m_source.GetExt());
    const std::string name = Members().Name(SetFile::BatchFile);
    const std::string path = m_target.GetDrive() + m_target.GetDir() + name;
    if (!SameFile(path, m_source.GetPath()) && RestoresOverItself(restored, name)) {
        ShowMessage(m_host, Tr(split_text::kNameIsBatchFile));
        ShowMessage(m_host, m_source.GetName() + m_source.GetExt());
        return 1;
    }
    CStdioFile file;
    std::optional<std::string> source = BeginTravelFile(TravelFile::BatchFile, file);
    if (!source) {
        return 1;
    }

    const std::string s = BatchName(*source);
    // The base name passed the check above, so every piece name converts.
    auto piece = [&](std::int64_t n) {
        return BatchName(*cp932::FromUtf8(PieceName(m_target, static_cast<std::int32_t>(n), 0)));
    };
    const std::int64_t first = m_firstNumber;
    const std::int64_t end = first + m_pieceCount;
    const std::string restoring = Cp932(" .....復元中\n");

    file.WriteString("echo off\n");
    file.WriteString("echo. \n");
    file.WriteString(Cp932("echo ----- Zelto 復元BatFile ------\n"));
    file.WriteString("echo. \n");
    for (std::int64_t n = first; n < end; ++n) {
        file.WriteString("if not exist " + piece(n) + " goto ERROR\n");
    }
    file.WriteString("\n");
    file.WriteString("echo. " + piece(first) + restoring);
    file.WriteString("copy /b " + piece(first) + " " + s + ">NUL\n");
    // Each line names its piece afresh, so the 999 box comes once per line, as for lines 7 and 8.
    for (std::int64_t n = first + 1; n < end; ++n) {
        file.WriteString("echo. " + piece(n) + restoring);
        file.WriteString("copy /b " + s + "+" + piece(n) + " " + s + ">NUL\n");
    }
    file.WriteString("goto OK\n");
    file.WriteString("\n");
    file.WriteString(":OK\n");
    file.WriteString("echo. \n");
    file.WriteString("echo. " + s + Cp932("の復元に成功しました\n"));
    file.WriteString("echo. \n");
    file.WriteString(Cp932("echo ---------------- 完了 ----------------\n"));
    file.WriteString("echo. \n");
    file.WriteString("goto END\n");
    file.WriteString("\n");
    file.WriteString(":ERROR\n");
    file.WriteString(Cp932("echo error) ファイルが足りません。\n"));
    file.WriteString(
        Cp932("echo error) すべてのファイルがあるか確認して,もう一度実行して下さい\n"));
    file.WriteString("echo. \n");
    file.WriteString(Cp932("echo --------------- エラー ---------------\n"));
    file.WriteString("echo. \n");
    file.WriteString("goto END\n");
    file.WriteString("\n");
    file.WriteString(":END\n");
    file.Flush();
    Written(file.File());
    file.Close();
    return 0;
}

}  // namespace zelto
