// The POSIX sh joiner: a shell script beside the pieces that checks them and joins them with
// cat, for Linux and macOS machines without Zelto. Pure text; the split job writes it to disk.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

struct ShJoinerPiece {
    std::string name;  // bare UTF-8 name, as it stands in the pieces' folder
    std::int64_t size;
};

struct ShJoinerSet {
    std::string outputName;                // bare UTF-8 name of the rebuilt file
    std::vector<ShJoinerPiece> pieces;     // in join order
    std::optional<std::string> sha256Hex;  // whole file's hash (64 lower-case hex) when written
    // The checksum file's bare name, when one is written: a damaged join names it, as the way to
    // find the damaged piece.
    std::string sumFileName;
    // In place of `pieces`, when given: `pieceCount` pieces, the k-th (from 0) made on demand,
    // so that a set of millions of pieces is never held whole.
    std::size_t pieceCount = 0;
    std::function<ShJoinerPiece(std::size_t k)> pieceAt{};

    std::size_t Count() const { return pieceAt ? pieceCount : pieces.size(); }
    ShJoinerPiece At(std::size_t k) const { return pieceAt ? pieceAt(k) : pieces[k]; }
};

// The whole joiner script: "#!/bin/sh" first, UTF-8, LF line ends. Every name stands in it as
// a single-quoted literal, so any name the split accepts is data, never code.
std::string ShJoinerScript(const ShJoinerSet& set);
// The same text, handed to `write` a part at a time (at most one batch of pieces' lines).
void WriteShJoinerScript(const ShJoinerSet& set,
                         const std::function<void(std::string_view)>& write);

}  // namespace zelto
