#include "settings/page_checks.h"

#include "platform/cp932.h"
#include "settings/size_names.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A decimal integer with an optional sign, blanks around it, against the size box's range.
SizeCheck CheckIntegerText(std::string_view text) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return {std::nullopt, Tr(kNotAnInteger)};
    }
    // Accumulate with a ceiling just past the range, so any length of digits is safe.
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return {std::nullopt, Tr(kNotAnInteger)};
        }
        if (magnitude <= kMaxCutSize) {
            magnitude = magnitude * 10 + (c - '0');
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (std::optional<CheckFailure> failure = CheckSizeRange(value)) {
        return {std::nullopt, failure->message};
    }
    return {value, {}};
}

}  // namespace

SizeCheck CheckSizeText(std::string_view text) {
    const std::string_view trimmed = Trimmed(text);
    const std::size_t digits = trimmed.find_first_not_of("0123456789");
    if (digits == std::string_view::npos || trimmed.starts_with('+') || trimmed.starts_with('-')) {
        return CheckIntegerText(text);
    }
    // A size by name or with a suffix: the box takes its bytes.
    if (const std::optional<std::int64_t> named = SizeFromText(trimmed)) {
        if (std::optional<CheckFailure> failure = CheckSizeRange(*named)) {
            return {std::nullopt, failure->message};
        }
        return {*named, {}};
    }
    // Digits with a suffix that counts beyond any size.
    if (digits > 0 && SizeFromText("1" + std::string(trimmed.substr(digits)))) {
        return {std::nullopt, Tr(kSizeOutOfRange)};
    }
    return {std::nullopt, Tr(kNotAnInteger)};
}

std::optional<CheckFailure> CheckSizeRange(std::int64_t size) {
    if (size < kMinCutSize || size > kMaxCutSize) {
        return CheckFailure{Tr(kSizeOutOfRange)};
    }
    return std::nullopt;
}

std::optional<CheckFailure> CheckFolderText(std::string_view text) {
    // The width in CP932 is what counts, not the size of the string held here; exactly 1024 still
    // passes.
    if (cp932::Width(text) > kMaxFolderBytes) {
        return CheckFailure{Tr(kFolderTooLong)};
    }
    return std::nullopt;
}

SizeCheck CheckRecoveryCountText(std::string_view text) {
    // The size box's reading, so blanks, a sign and long numbers are taken alike; a negative
    // number or one past the size range is as far outside 1 to 999 as any other.
    const bool negative = text.find('-') != std::string_view::npos;
    SizeCheck check = CheckIntegerText(text);
    if (!check.size && check.message == Tr(kSizeOutOfRange)) {
        check.message = Tr(kRecoveryCountOutOfRange);
    }
    if (check.size &&
        (negative || *check.size < kMinRecoveryCount || *check.size > kMaxRecoveryCount)) {
        return {std::nullopt, Tr(kRecoveryCountOutOfRange)};
    }
    return check;
}

SizeCheck CheckPartCountText(std::string_view text) {
    const bool negative = text.find('-') != std::string_view::npos;
    SizeCheck check = CheckIntegerText(text);
    if (!check.size && check.message == Tr(kSizeOutOfRange)) {
        check.message = Tr(kPartCountOutOfRange);
    }
    if (check.size && (negative || *check.size < 1 || *check.size > kMaxPartCount)) {
        return {std::nullopt, Tr(kPartCountOutOfRange)};
    }
    return check;
}

}  // namespace zelto
