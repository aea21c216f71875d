// The restore list (.zlt): a text file in CP932 with CR LF lines.
//
//   @zelto_zltfile      the magic line, exactly
//   DATA.LZH            the file to rebuild: a bare name
//   3                   the number of piece lines that follow (read by the atoi rule)
//   DATA.000            the pieces, in the order in which they are joined
//   ...
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelto {

inline constexpr std::string_view kRestoreListMagic = "@zelto_zltfile";

}  // namespace zelto
