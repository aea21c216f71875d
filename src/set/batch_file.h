// The restore batch file (NAME.bat): a DOS command script beside the pieces that checks every
// piece is there and joins them with copy /b, for machines without Zelto. Its text is CP932; a
// name holding a blank or one of + & ^ % ( ) , ; = is quoted, its percent signs doubled. The
// lines it shows are Japanese for a Japanese split, else plain ASCII English, which every
// Windows console shows as it is (Japanese in CP932 is mojibake on an English one).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zelto {

struct BatchFileSet {
    std::string restored;             // the rebuilt file's bare name, in CP932
    std::int64_t first = 0, end = 0;  // the pieces' numbers: first, first + 1, ..., end - 1
    // Piece number n's bare name, in CP932; asked for each time a line names it.
    std::function<std::string(std::int64_t n)> pieceAt;
    bool japanese = true;  // the language of the lines it shows
};

// The script's text handed to `write` a line or two at a time as it is made, each line ending in
// "\n" (written in text mode: CR LF).
void WriteBatchFileText(const BatchFileSet& set,
                        const std::function<void(const std::string&)>& write);

// Whether Windows would take the restored file's name for the batch file's own. Its names
// ignore the case of letters and lose their trailing dots and blanks, so the copy to
// "SETUP.BAT" would write over "SETUP.bat" while it runs, and the command interpreter would
// read on in the restored bytes as commands. Compared in UTF-8, whose multibyte characters
// hold no ASCII bytes that folding could change.
bool RestoresOverItself(const std::string& restored, const std::string& batch);

}  // namespace zelto
