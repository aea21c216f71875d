// How the pieces of a set cut by a plain byte splitter are named, worked out from the first
// piece's name:
//
//   NAME.001 NAME.002 ... NAME.999 NAME.1000     numbers after a dot, as wide as the first one's
//   NAME.0 NAME.1 ... NAME.10                    (one digit wider once past the width); such a
//                                                numbering starts at 0 or 1
//   xaa xab ... xyz xzaaa ... / x00 ... x89 x9000   GNU split: a suffix of letters, digits (-d) or
//   x00 ... x0f x10 ... xef xf000                hex digits (-x) after a prefix, widened past
//                                                yz / 89 / ef as split widens it
//   PREFIXaaa ... / PREFIXa ...                  the same with a fixed suffix length (split -a N)
//   x05 x06 ... x99                              digits from another start (--numeric-suffixes=5,
//                                                --hex-suffixes=5): fixed length, never widened
//   xaa.part xab.part ...                        any of these with --additional-suffix
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

class PieceNaming {
  public:
    // Every naming under which `firstName` (a bare name) is the first piece, most likely first.
    // Empty when the name looks like no first piece.
    static std::vector<PieceNaming> ForFirstPiece(std::string_view firstName);

    // The name of the piece `index` places after the first (0 for the first itself).
    std::string NameAt(std::int64_t index) const;
    // Where a name stands in the set, or nullopt when no piece of this naming is called so.
    std::optional<std::int64_t> IndexOf(std::string_view name) const;
    // The name the number before the first would have, when there is one (NAME.000 before
    // NAME.001, x04 before x05): a set given from its second piece.
    std::optional<std::string> NameBeforeFirst() const;
    // Whether the first piece cannot be the first of its set by this naming: NAME.NNN numbers
    // start at 0 or 1, so NAME.002 is a later piece whatever is beside it.
    bool StartsLate() const;
    // Whether one file alone is no evidence of this naming: a one-place suffix, a start other
    // than the first value or an additional suffix fits too many names of other files ("data",
    // "report2024", "photo_aa.jpg"); such a naming is taken only with its second piece beside.
    bool NeedsSecondPiece() const;

    // The name of the joined file as the pieces tell it: NAME for NAME.001, the prefix for
    // split's pieces with a closing '.', '_' or '-' dropped ("disk.iso." gives "disk.iso"),
    // and the additional suffix after it ("disk_aa.iso" gives "disk.iso").
    std::string BaseName() const;

  private:
    enum class Kind { Dotted, FixedSuffix, WideningSuffix };

    Kind m_kind = Kind::Dotted;
    std::string m_stem;           // NAME (without the dot) or the prefix
    std::string_view m_alphabet;  // the suffix's characters, in order
    std::int64_t m_start = 0;     // the first number (dotted names) or suffix's value
    std::size_t m_width = 0;      // digits of the first number, or the fixed suffix's length
    std::string m_extra;          // split's additional suffix, after the numbering
};

}  // namespace zelto
