// untranslated file: the batch file's text, in Japanese as the original program wrote it, or in
// English.
#include "set/batch_file.h"

#include <string_view>

#include "platform/cp932.h"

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

// The fixed lines, in CP932.
std::string Cp932(const char* utf8) {
    return cp932::FromUtf8(utf8).value_or(utf8);
}

}  // namespace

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

void WriteBatchFileText(const BatchFileSet& set,
                        const std::function<void(const std::string&)>& write) {
    const std::string s = BatchName(set.restored);
    auto piece = [&](std::int64_t n) { return BatchName(set.pieceAt(n)); };
    const std::int64_t first = set.first;
    const std::int64_t end = set.end;
    // The lines it shows: Japanese byte for byte as the original program wrote them, or ASCII.
    const bool ja = set.japanese;
    const std::string restoring = ja ? Cp932(" .....復元中\n") : " ..... joining\n";

    write("echo off\n");
    write("echo. \n");
    write(ja ? Cp932("echo ----- Zelto 復元BatFile ------\n")
             : "echo ----- Zelto restore batch file ------\n");
    write("echo. \n");
    for (std::int64_t n = first; n < end; ++n) {
        write("if not exist " + piece(n) + " goto ERROR\n");
    }
    write("\n");
    write("echo. " + piece(first) + restoring);
    write("copy /b " + piece(first) + " " + s + ">NUL\n");
    std::string line;  // one line's buffer for the whole loop: a set may have a million pieces
    for (std::int64_t n = first + 1; n < end; ++n) {
        const std::string name = piece(n);
        write(line.assign("echo. ").append(name).append(restoring));
        write(line.assign("copy /b ")
                  .append(s)
                  .append("+")
                  .append(name)
                  .append(" ")
                  .append(s)
                  .append(">NUL\n"));
    }
    write("goto OK\n");
    write("\n");
    write(":OK\n");
    write("echo. \n");
    write("echo. " + s + (ja ? Cp932("の復元に成功しました\n") : " restored successfully\n"));
    write("echo. \n");
    write(ja ? Cp932("echo ---------------- 完了 ----------------\n")
             : "echo ---------------- Done ----------------\n");
    write("echo. \n");
    write("goto END\n");
    write("\n");
    write(":ERROR\n");
    if (ja) {
        write(Cp932("echo error) ファイルが足りません。\n"));
        write(Cp932("echo error) すべてのファイルがあるか確認して,もう一度実行して下さい\n"));
    } else {
        write("echo Error: pieces are missing; nothing was written.\n");
        write("echo Error: make sure every piece is there, then run this again.\n");
    }
    write("echo. \n");
    write(ja ? Cp932("echo --------------- エラー ---------------\n")
             : "echo --------------- Error ---------------\n");
    write("echo. \n");
    write("goto END\n");
    write("\n");
    write(":END\n");
}

}  // namespace zelto
