#include "set/piece_naming.h"

#include <algorithm>
#include <limits>

namespace zelto {

namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kHexDigits = "0123456789abcdef";
// Past this, an index no folder could reach: the arithmetic stays far from overflow.
constexpr std::int64_t kIndexLimit = std::int64_t{1} << 60;

bool AllDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// `value` written with at least `width` digits.
std::string Padded(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return digits;
}

// The suffix of `length` places that counts `value` in `alphabet`.
std::string Encode(std::int64_t value, std::size_t length, std::string_view alphabet) {
    std::string suffix(length, alphabet.front());
    const auto base = static_cast<std::int64_t>(alphabet.size());
    for (std::size_t k = length; k-- > 0 && value > 0;) {
        suffix[k] = alphabet[static_cast<std::size_t>(value % base)];
        value /= base;
    }
    return suffix;
}

// The value of a suffix in `alphabet`, or nullopt for another character or a value past the
// limit.
std::optional<std::int64_t> Decode(std::string_view suffix, std::string_view alphabet) {
    std::int64_t value = 0;
    const auto base = static_cast<std::int64_t>(alphabet.size());
    for (char c : suffix) {
        const std::size_t digit = alphabet.find(c);
        if (digit == std::string_view::npos || value > kIndexLimit / base) {
            return std::nullopt;
        }
        value = value * base + static_cast<std::int64_t>(digit);
    }
    return value;
}

// How many names a widening suffix has at level `w` (w leading last characters, then 2 + w
// places whose first is not the last character): (A - 1) * A^(1 + w); nullopt past the limit.
std::optional<std::int64_t> LevelCount(std::size_t w, std::int64_t base) {
    std::int64_t count = base - 1;
    for (std::size_t k = 0; k < 1 + w; ++k) {
        if (count > kIndexLimit / base) {
            return std::nullopt;
        }
        count *= base;
    }
    return count;
}

}  // namespace

std::vector<PieceNaming> PieceNaming::ForFirstPiece(std::string_view firstName) {
    std::vector<PieceNaming> namings;
    // NAME.001, NAME.0: a number after the last dot, a name before it.
    const std::size_t dot = firstName.rfind('.');
    const bool dottedNumber = dot != std::string_view::npos && AllDigits(firstName.substr(dot + 1));
    if (dottedNumber && dot > 0) {
        std::string_view digits = firstName.substr(dot + 1);
        if (digits.size() <= 18) {
            PieceNaming naming;
            naming.m_kind = Kind::Dotted;
            naming.m_stem = firstName.substr(0, dot);
            naming.m_start = std::stoll(std::string(digits));
            naming.m_width = digits.size();
            namings.push_back(naming);
        }
    }
    // split's suffixes, at the end of the name or before an additional suffix (from a dot on:
    // --additional-suffix=.part).
    std::vector<std::size_t> ends{firstName.size()};
    for (std::size_t dot = firstName.find('.', 1); dot != std::string_view::npos;
         dot = firstName.find('.', dot + 1)) {
        ends.push_back(dot);
    }
    for (std::size_t end : ends) {
        const std::string_view named = firstName.substr(0, end);
        const std::string_view extra = firstName.substr(end);
        for (std::string_view alphabet : {kLetters, kDigits, kHexDigits}) {
            PieceNaming naming;
            naming.m_alphabet = alphabet;
            naming.m_extra = extra;
            // The first is all 'a' or all '0'; the prefix before it is not known, so every
            // length the run of first characters allows is a candidate.
            const char first = alphabet.front();
            std::size_t run = 0;
            while (run < named.size() && named[named.size() - 1 - run] == first) {
                ++run;
            }
            for (std::size_t length = 1; length <= run && length < named.size(); ++length) {
                naming.m_stem = named.substr(0, named.size() - length);
                naming.m_width = length;
                if (length == 2) {
                    naming.m_kind = Kind::WideningSuffix;  // split's default
                    namings.push_back(naming);
                }
                naming.m_kind = Kind::FixedSuffix;  // split -a LENGTH
                namings.push_back(naming);
            }
            // Digits from another start (--numeric-suffixes=5 gives x05 first), two places or
            // more and holding a decimal digit ("xab" is a later piece of letters, not hex).
            // Digits after a dot are the NAME.NNN form above, which says where its numbering
            // starts: NAME.002 is no first piece of any start.
            if (alphabet == kLetters || (extra.empty() && dottedNumber)) {
                continue;
            }
            std::size_t places = 0;
            while (places < named.size() &&
                   alphabet.find(named[named.size() - 1 - places]) != std::string_view::npos) {
                ++places;
            }
            for (std::size_t length = 2; length <= places && length < named.size(); ++length) {
                const std::string_view suffix = named.substr(named.size() - length);
                const std::string_view stem = named.substr(0, named.size() - length);
                const std::optional<std::int64_t> value = Decode(suffix, alphabet);
                if (!value || *value == 0 ||
                    suffix.find_first_of(kDigits) == std::string_view::npos) {
                    continue;
                }
                naming.m_kind = Kind::FixedSuffix;
                naming.m_stem = stem;
                naming.m_width = length;
                naming.m_start = *value;
                namings.push_back(naming);
            }
        }
    }
    // Where the same pieces fit several namings: a dotted one first, then a prefix that ends in
    // a separator ("disk.iso.", "part_") and shows where the suffix starts, then split's own
    // prefix "x" (so split -a 3's xaaa is x's, not xa's), then split's default of two places
    // for any other prefix (split's photosaa, photosab is photos's, not photosa's under -a 1);
    // else the shorter suffix, in the order made above.
    auto rank = [](const PieceNaming& naming) {
        if (naming.m_kind == Kind::Dotted) {
            return 0;
        }
        if (naming.m_stem.ends_with('.') || naming.m_stem.ends_with('_') ||
            naming.m_stem.ends_with('-')) {
            return 1;
        }
        if (naming.m_stem == "x") {
            return 2;
        }
        return naming.m_kind == Kind::WideningSuffix ? 3 : 4;
    };
    std::stable_sort(namings.begin(), namings.end(),
                     [&](const PieceNaming& a, const PieceNaming& b) { return rank(a) < rank(b); });
    return namings;
}

std::string PieceNaming::NameAt(std::int64_t index) const {
    switch (m_kind) {
        case Kind::Dotted:
            return m_stem + "." + Padded(m_start + index, m_width);
        case Kind::FixedSuffix:
            return m_stem + Encode(m_start + index, m_width, m_alphabet) + m_extra;
        case Kind::WideningSuffix:
            break;
    }
    const auto base = static_cast<std::int64_t>(m_alphabet.size());
    std::size_t w = 0;
    for (std::optional<std::int64_t> count; (count = LevelCount(w, base)) && index >= *count; ++w) {
        index -= *count;
    }
    return m_stem + std::string(w, m_alphabet.back()) + Encode(index, 2 + w, m_alphabet) + m_extra;
}

std::optional<std::int64_t> PieceNaming::IndexOf(std::string_view name) const {
    if (!name.starts_with(m_stem) || !name.ends_with(m_extra) ||
        name.size() < m_stem.size() + m_extra.size()) {
        return std::nullopt;
    }
    std::string_view rest =
        name.substr(m_stem.size(), name.size() - m_stem.size() - m_extra.size());
    switch (m_kind) {
        case Kind::Dotted: {
            if (!rest.starts_with('.')) {
                return std::nullopt;
            }
            rest.remove_prefix(1);
            if (!AllDigits(rest) || rest.size() > 18) {
                return std::nullopt;
            }
            const std::int64_t value = std::stoll(std::string(rest));
            if (value < m_start || Padded(value, m_width) != rest) {
                return std::nullopt;
            }
            return value - m_start;
        }
        case Kind::FixedSuffix: {
            if (rest.size() != m_width) {
                return std::nullopt;
            }
            const std::optional<std::int64_t> value = Decode(rest, m_alphabet);
            if (!value || *value < m_start) {
                return std::nullopt;
            }
            return *value - m_start;
        }
        case Kind::WideningSuffix:
            break;
    }
    const auto base = static_cast<std::int64_t>(m_alphabet.size());
    std::size_t w = 0;
    while (w < rest.size() && rest[w] == m_alphabet.back()) {
        ++w;
    }
    if (rest.size() != 2 + 2 * w) {
        return std::nullopt;
    }
    std::optional<std::int64_t> index = Decode(rest.substr(w), m_alphabet);
    for (std::size_t level = 0; index && level < w; ++level) {
        std::optional<std::int64_t> count = LevelCount(level, base);
        if (!count) {
            return std::nullopt;
        }
        *index += *count;
    }
    return index;
}

std::optional<std::string> PieceNaming::NameBeforeFirst() const {
    if (m_start == 0) {
        return std::nullopt;
    }
    if (m_kind == Kind::Dotted) {
        return m_stem + "." + Padded(m_start - 1, m_width);
    }
    return m_stem + Encode(m_start - 1, m_width, m_alphabet) + m_extra;
}

bool PieceNaming::StartsLate() const {
    return m_kind == Kind::Dotted && m_start > 1;
}

bool PieceNaming::NeedsSecondPiece() const {
    return m_kind != Kind::Dotted && (m_width == 1 || m_start != 0 || !m_extra.empty());
}

std::string PieceNaming::BaseName() const {
    std::string base = m_stem;
    if (m_kind != Kind::Dotted && base.size() > 1 &&
        (base.back() == '.' || base.back() == '_' || base.back() == '-')) {
        base.pop_back();
    }
    return base + m_extra;
}

}  // namespace zelto
