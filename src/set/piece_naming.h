// How the pieces of a set cut by a plain byte splitter are named, worked out from the first
// piece's name:
//
//   NAME.001 NAME.002 ... NAME.999 NAME.1000     numbers after a dot, as wide as the first one's
//   NAME.0 NAME.1 ... NAME.10                    (one digit wider once past the width)
//   xaa xab ... xyz xzaaa ... / x00 ... x89 x9000   GNU split: a suffix of letters or digits after
//                                                a prefix, widened past yz / 89 as split widens it
//   PREFIXaaa ...                                the same with a fixed suffix length (split -a N)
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
    // NAME.001): a set given from its second piece.
    std::optional<std::string> NameBeforeFirst() const;

    // The name of the joined file as the pieces tell it: NAME for NAME.001, the prefix for
    // split's pieces with a closing '.', '_' or '-' dropped ("disk.iso." gives "disk.iso").
    std::string BaseName() const;

  private:
    enum class Kind { Dotted, FixedSuffix, WideningSuffix };

    Kind m_kind = Kind::Dotted;
    std::string m_stem;           // NAME (without the dot) or the prefix
    std::string_view m_alphabet;  // the suffix's characters, in order
    std::int64_t m_start = 0;     // the first number (dotted names)
    std::size_t m_width = 0;      // digits of the first number, or the fixed suffix's length
};

}  // namespace zelto
