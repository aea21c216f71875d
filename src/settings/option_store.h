// The per-user option store: one text file in the registry export syntax,
// ${XDG_CONFIG_HOME:-$HOME/.config}/Pelu/Zelto.reg, holding the Cut key and the Paste key.
//
// Every value keeps its type number and raw data bytes, so the reading rules work on raw data:
// a number is exactly 4 bytes or it is ignored, a text ends at its first zero byte, and the
// stored type is never checked.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelto {

inline constexpr const char* kCutKey = "Software\\Pelu\\Zelto\\Option\\Cut";
inline constexpr const char* kPasteKey = "Software\\Pelu\\Zelto\\Option\\Paste";

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegQword = 11;

struct RegValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;

    static RegValue Number(std::int32_t value);  // type 4, 4 bytes little-endian
    // A size: a dword (4 bytes, read without a sign) up to 4294967295, else type 11 (a qword,
    // 8 bytes little-endian), which readers of numbers pass over as they do any value that is
    // not 4 bytes.
    static RegValue Size(std::int64_t value);
    static RegValue Text(const std::string& text);  // type 1, the bytes and one zero byte
    bool operator==(const RegValue&) const = default;
};

// Named values in the order they are written.
using RegValues = std::vector<std::pair<std::string, RegValue>>;

// The names of the values a reader looks for; empty for every value of the key. A reader that
// needs a few values need not hold a large key whole.
using ValueNames = std::span<const std::string_view>;

// The values of one key as read from the store.
class OptionKey {
  public:
    // The number when the data is exactly 4 bytes; otherwise nullopt (the reader's default).
    std::optional<std::int32_t> ReadNumber(const std::string& name) const;
    // A size stored by RegValue::Size: 4 bytes without a sign, or 8; nullopt otherwise.
    std::optional<std::int64_t> ReadSize(const std::string& name) const;
    // The text up to the first zero byte (all of it without one); nullopt when missing.
    std::optional<std::string> ReadText(const std::string& name) const;

    void Set(const std::string& name, RegValue value);
    const RegValue* Find(const std::string& name) const;
    // Values in the order they stand in the file.
    const RegValues& Values() const { return m_values; }

  private:
    RegValues m_values;
    std::unordered_map<std::string, std::size_t> m_index;  // folded name -> place in m_values
};

// What a reading of the store found.
enum class StoreState {
    Missing,     // no file: every reader's defaults
    Read,        // the file was read
    Unreadable,  // a file is there but cannot be read: defaults, and no save may replace it
};

// The message of a store that is there but cannot be read, one line.
std::string StoreUnreadableMessage(const std::string& path);

class OptionStore {
  public:
    // The store at `filePath`.
    explicit OptionStore(std::string filePath);
    // The store of the user running the program.
    static OptionStore ForCurrentUser();
    static std::string DefaultPath();

    const std::string& Path() const { return m_path; }

    // The key's values, or nullopt when the key (or the whole file) is missing or unreadable;
    // `state` says which. Lines that cannot be read are skipped; their values count as missing.
    std::optional<OptionKey> ReadKey(const std::string& keyPath, StoreState* state = nullptr,
                                     ValueNames only = {}) const;

    // Sets the given values of one key, in the order given, keeping every other key and value,
    // and replaces the file atomically under a lock. False when it could not be written.
    bool WriteKey(const std::string& keyPath, const RegValues& values) const;

    struct KeyValues {
        std::string keyPath;
        RegValues values;
    };
    // The values of several keys in one save.
    bool WriteKeys(const std::vector<KeyValues>& keys) const;

    // One save whose values depend on what the store holds: `change` is given the key as it
    // stands while the lock is held (the values named in `only`), and returns the values to set.
    using KeyChange = std::function<RegValues(const std::optional<OptionKey>& current)>;
    bool UpdateKey(const std::string& keyPath, ValueNames only, const KeyChange& change) const;

  private:
    // Reads the file, lets `edit` change its text, and writes it back unless `edit` refused:
    // all under one hold of the lock.
    bool Save(const std::function<bool(std::string& file)>& edit) const;

    std::string m_path;
};

}  // namespace zelto
