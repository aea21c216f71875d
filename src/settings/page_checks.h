// The checks the settings pages run when their fields are taken in, shared by the desktop
// pages and zelto-cli so both refuse the same texts with the same messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelto {

inline constexpr const char* kNotAnInteger = "整数を入力してください。";
inline constexpr const char* kSizeOutOfRange =
    "0 から 1099511627776 までの整数を入力してください。";
inline constexpr const char* kFolderTooLong = "1024 バイト以内で入力してください。";

inline constexpr const char* kRecoveryCountOutOfRange = "1 から 999 までの整数を入力してください。";

inline constexpr std::size_t kMaxFolderBytes = 1024;
inline constexpr std::int32_t kMinRecoveryCount = 1;
inline constexpr std::int32_t kMaxRecoveryCount = 999;
inline constexpr const char* kPartCountOutOfRange =
    "1 から 2147483647 までの整数を入力してください。";
inline constexpr std::int64_t kMinCutSize = 0;
inline constexpr std::int64_t kMaxCutSize = 1099511627776;  // 1 TiB, kLargestPieceSize
inline constexpr std::int64_t kMaxPartCount = 2147483647;

struct CheckFailure {
    std::string message;
};

// The size box: a decimal integer with an optional sign, blanks allowed around it, in the
// range 0 to 1099511627776, or a size by name (SizeFromText: "fat32", "700MiB"). A well-formed
// number outside the range (however long) gets the range message; anything else, the empty
// text included, the integer message.
struct SizeCheck {
    std::optional<std::int64_t> size;  // set when the text passed
    std::string message;               // set when it failed
};
SizeCheck CheckSizeText(std::string_view text);

// A number already held by a page (for example read from the store) against the same range.
std::optional<CheckFailure> CheckSizeRange(std::int64_t size);

// The recovery count box: an integer as for the size box, in the range 1 to 999.
SizeCheck CheckRecoveryCountText(std::string_view text);

// The count of pieces box: a plain integer as for the size box, in the range 1 to 2147483647.
SizeCheck CheckPartCountText(std::string_view text);

// A folder box: at most 1024 bytes as CP932 counts them (a double-byte character two).
std::optional<CheckFailure> CheckFolderText(std::string_view text);

}  // namespace zelto
