#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace zelto::cp932 {

bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::size_t CharLength(std::string_view text, std::size_t pos) {
    return IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

bool ContainsAnyChar(std::string_view text, std::string_view set) {
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) {
        if (CharLength(text, pos) == 1 && set.find(text[pos]) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

namespace {

// A conversion descriptor made once per thread and kept: glibc opens its module files to make
// one, so making it afresh for every name would fail once the process is out of descriptors,
// and a sound name would read as one CP932 cannot express.
class Converter {
  public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) {
            iconv_close(m_cd);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open says "no converter" with (iconv_t)-1.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

  private:
    iconv_t m_cd;
};

Converter& ToCp932() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

Converter& FromCp932() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

// One conversion through glibc's iconv; nullopt on any invalid or unmappable input.
std::optional<std::string> Convert(Converter& converter, std::string_view input) {
    if (!converter.Valid()) {
        return std::nullopt;
    }
    iconv_t cd = converter.Get();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    std::string output(input.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t produced = 0;
    bool ok = true;
    while (inLeft > 0) {
        char* out = output.data() + produced;
        std::size_t outLeft = output.size() - produced;
        std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        produced = output.size() - outLeft;
        if (result == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
                continue;
            }
            ok = false;  // EILSEQ or EINVAL: not expressible, or cut off
            break;
        }
        if (result != 0) {
            ok = false;  // glibc counts lossy (approximated) conversions here
            break;
        }
    }
    if (!ok) {
        return std::nullopt;
    }
    output.resize(produced);
    return output;
}

}  // namespace

std::size_t Width(std::string_view utf8) {
    std::size_t width = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool wellFormed = length > 0 && i + length <= utf8.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!wellFormed) {
            width += 1;
            i += 1;
            continue;
        }
        const bool narrow = code < 0x80 || (code >= 0xFF61 && code <= 0xFF9F);
        width += narrow ? 1 : 2;
        i += length;
    }
    return width;
}

std::optional<std::string> FromUtf8(std::string_view utf8) {
    return Convert(ToCp932(), utf8);
}

std::optional<std::string> ToUtf8(std::string_view cp932) {
    return Convert(FromCp932(), cp932);
}

void Prepare() {
    ToCp932();
    FromCp932();
}

}  // namespace zelto::cp932
