/*
 * Draws and wipes one terminal line on stderr, and measures UTF-8 text in columns so that a line
 * can be cut to fit. Draw() notes that the line is in use and Clear() writes only then, so
 * clearing an unused line sends nothing. DisplayWidth() and FitFromEnd() walk the text through the
 * same two helpers, so measuring and cutting agree.
 */
#include "cli/status_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace zelto::cli {

namespace {

void WriteAll(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

// Code point of the UTF-8 sequence at `i`, advancing `i`; a stray byte counts as one column.
char32_t NextCodePoint(const std::string& text, std::size_t& i) {
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // The shift drops the lead byte's length bits. For E3 81 82, extra is 2 and the mask 0x0F: 3,
    // then 0xC1, then 0x3042.
    char32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
    ++i;
    // The size test stops a sequence cut short by the end of the text.
    for (; extra > 0 && i < text.size(); --extra, ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    return code;
}

int CodePointWidth(char32_t code) {
    if (code < 0x1100) {
        return 1;
    }
    if (code >= 0xFF61 && code <= 0xFF9F) {
        return 1;  // half-width katakana
    }
    bool wide = (code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
    return wide ? 2 : 1;
}

}  // namespace

int StatusLine::Width() const {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80;
}

void StatusLine::Draw(const std::string& text) {
    if (!m_enabled) {
        return;
    }
    // The erase comes after the text, removing what a longer earlier line left behind.
    WriteAll("\r" + text + "\033[K");
    m_drawn = true;
}

void StatusLine::Clear() {
    if (m_drawn) {
        WriteAll("\r\033[K");
        m_drawn = false;
    }
}

int DisplayWidth(const std::string& text) {
    int columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        columns += CodePointWidth(NextCodePoint(text, i));
    }
    return columns;
}

std::string FitFromEnd(const std::string& text, int columns) {
    if (DisplayWidth(text) <= columns) {
        return text;
    }
    // Start positions and widths of every character, then keep the longest tail that fits
    // beside the one-column ellipsis.
    std::vector<std::pair<std::size_t, int>> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        chars.emplace_back(start, CodePointWidth(NextCodePoint(text, i)));
    }
    int used = 1;
    std::size_t cut = text.size();
    // Six columns of "あいう" cut to 5: used goes 1, 3, 5 and "あ" would make 7, giving "…いう". A wide
    // character that does not fit can leave the result one column short.
    for (auto it = chars.rbegin(); it != chars.rend() && used + it->second <= columns; ++it) {
        used += it->second;
        cut = it->first;
    }
    return columns < 1 ? std::string() : "…" + text.substr(cut);
}

}  // namespace zelto::cli
