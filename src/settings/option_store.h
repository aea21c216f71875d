// The per-user option store: one text file in the registry export syntax,
// ${XDG_CONFIG_HOME:-$HOME/.config}/Pelu/Zelto.reg, holding the Cut key and the Paste key.
//
// Every value keeps its type number and raw data bytes, so the reading rules work on raw data:
// a number is exactly 4 bytes or it is ignored, a text ends at its first zero byte, and the
// stored type is never checked.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelto {

inline constexpr const char* kCutKey = "Software\\Pelu\\Zelto\\Option\\Cut";
inline constexpr const char* kPasteKey = "Software\\Pelu\\Zelto\\Option\\Paste";

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegDword = 4;

struct RegValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;

    static RegValue Number(std::int32_t value);     // type 4, 4 bytes little-endian
    static RegValue Text(const std::string& text);  // type 1, the bytes and one zero byte
    bool operator==(const RegValue&) const = default;
};

// The values of one key as read from the store.
class OptionKey {
  public:
    // The number when the data is exactly 4 bytes; otherwise nullopt (the reader's default).
    std::optional<std::int32_t> ReadNumber(const std::string& name) const;
    // The text up to the first zero byte (all of it without one); nullopt when missing.
    std::optional<std::string> ReadText(const std::string& name) const;

    void Set(const std::string& name, RegValue value);
    const RegValue* Find(const std::string& name) const;
    // Values in the order they stand in the file.
    const std::vector<std::pair<std::string, RegValue>>& Values() const { return m_values; }

  private:
    std::vector<std::pair<std::string, RegValue>> m_values;
};

class OptionStore {
  public:
    // The store at `filePath`.
    explicit OptionStore(std::string filePath);
    // The store of the user running the program.
    static OptionStore ForCurrentUser();
    static std::string DefaultPath();

    const std::string& Path() const { return m_path; }

    // The key's values, or nullopt when the key (or the whole file) is missing or unreadable.
    // Lines that cannot be read are skipped; their values count as missing.
    std::optional<OptionKey> ReadKey(const std::string& keyPath) const;

    // Sets the given values of one key, in the order given, keeping every other key and value,
    // and replaces the file atomically under a lock. False when it could not be written.
    bool WriteKey(const std::string& keyPath,
                  const std::vector<std::pair<std::string, RegValue>>& values) const;

  private:
    std::string m_path;
};

}  // namespace zelto
