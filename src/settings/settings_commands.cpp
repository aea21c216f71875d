/*
 * Backs `settings show` and `settings set` with one table, kFields, whose rows tie a typed name to
 * its registry key, its kind and the job option it feeds. Showing reads both keys, builds the job
 * options from them and prints each row's value with whether it was stored. Setting runs in
 * stages: split and look up all the assignments, check their texts, replace a zero size, then
 * write once. A failure in the first two stages returns before the store is touched. The kind
 * chooses both the check for new text and the reader for a stored value.
 */
#include "settings/settings_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/numbers.h"
#include "settings/folder_path.h"
#include "settings/job_options.h"
#include "settings/page_checks.h"
#include "settings/reg_file.h"
#include "settings/split_page_model.h"
#include "text/catalogue.h"

namespace zelto {

namespace {

// These texts are kept untranslated and go through Tr where they are used, so the language is
// looked up at each call.
constexpr const char* kNotAFlag = "0 か 1 を指定してください。";
constexpr const char* kNotStored = "設定を保存できませんでした。";
constexpr const char* kNotACount =
    "分割数は 0 (分割サイズで分割) から 2147483647 までの数で指定してください。";
// Cut.FirstExt as split --first takes it.
constexpr const char* kNotAFirstNumber =
    "最初の番号は 0 から 2147483647 までの数で指定してください。";
// Cut.Recovery, where 0 turns the recovery files off.
constexpr const char* kNotARecoveryCount =
    "回復用ファイルの数は 0 (作らない) から 999 までの数で指定してください。";
// A refused value: %1 the setting's name, %2 why.
constexpr const char* kBadValue = "%1 の値が正しくありません: %2";

// Digits only, 0 to 2147483647.
std::optional<std::int32_t> ParseCount(std::string_view text) {
    // The length limit comes before the conversion: ten digits are at most 9999999999, which a
    // long long holds, so stoll cannot throw. It counts leading zeros too, so "0000000005" is 5
    // but the same number with one more zero is refused. A sign or a blank fails the digit test.
    if (text.empty() || text.size() > 10 ||
        !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const long long value = std::stoll(std::string(text));
    // Ten digits can still pass the 32-bit range: 2147483647 is taken and 2147483648 refused,
    // which keeps the cast below from changing the value.
    if (value > 2147483647) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// How a value is typed and checked: as the page's folder box, its size (box or preset), or
// one of its check boxes.
enum class FieldKind { Folder, Size, Flag, Count, FirstNumber, RecoveryCount };

// One row of the table. The kind must suit the way the value is stored, since ShowSettings picks
// its reader by it. Each jobValue takes both option structs and uses one, so that Cut and Paste
// rows can share a single function pointer type; its lambda therefore cannot capture anything.
struct SettingField {
    const char* name;       // as zelto-cli names it
    const char* keyPath;    // kCutKey or kPasteKey
    const char* valueName;  // in its key
    FieldKind kind;
    // What the next job uses, as shown.
    std::string (*jobValue)(const SplitOptions&, const RestoreOptions&);
};

// The values by name, in the order of `settings show`.
const SettingField kFields[] = {
    {"Cut.CutPath", kCutKey, "CutPath", FieldKind::Folder,
     [](const SplitOptions& s, const RestoreOptions&) { return s.cutPath; }},
    {"Cut.CutSize", kCutKey, "CutSize", FieldKind::Size,
     [](const SplitOptions& s, const RestoreOptions&) { return Itoa(s.cutSize); }},
    {"Cut.FirstExt", kCutKey, "FirstExt", FieldKind::FirstNumber,
     [](const SplitOptions& s, const RestoreOptions&) { return Itoa(s.firstExt); }},
    {"Cut.ExtZero", kCutKey, "ExtZero", FieldKind::Flag,
     [](const SplitOptions& s, const RestoreOptions&) { return Itoa(s.extZero); }},
    {"Cut.Message", kCutKey, "Message", FieldKind::Flag,
     [](const SplitOptions& s, const RestoreOptions&) { return Itoa(s.message); }},
    {"Cut.BatFile", kCutKey, "BatFile", FieldKind::Flag,
     [](const SplitOptions& s, const RestoreOptions&) { return Itoa(s.batFile); }},
    {"Cut.ZltFile", kCutKey, "ZltFile", FieldKind::Flag,
     [](const SplitOptions& s, const RestoreOptions&) { return Itoa(s.zltFile); }},
    {"Cut.SumFile", kCutKey, "SumFile", FieldKind::Flag,
     [](const SplitOptions& s, const RestoreOptions&) { return Itoa(s.sumFile); }},
    {"Cut.ShFile", kCutKey, "ShFile", FieldKind::Flag,
     [](const SplitOptions& s, const RestoreOptions&) { return Itoa(s.shFile); }},
    {"Cut.CutParts", kCutKey, "CutParts", FieldKind::Count,
     [](const SplitOptions& s, const RestoreOptions&) { return Itoa(s.cutParts); }},
    {"Cut.Recovery", kCutKey, "Recovery", FieldKind::RecoveryCount,
     [](const SplitOptions& s, const RestoreOptions&) { return Itoa(s.recovery); }},
    {"Paste.PastePath", kPasteKey, "PastePath", FieldKind::Folder,
     [](const SplitOptions&, const RestoreOptions& r) { return r.pastePath; }},
    {"Paste.Message", kPasteKey, "Message", FieldKind::Flag,
     [](const SplitOptions&, const RestoreOptions& r) { return Itoa(r.message); }},
    {"Paste.RemovePieces", kPasteKey, "RemovePieces", FieldKind::Flag,
     [](const SplitOptions&, const RestoreOptions& r) { return Itoa(r.removePieces); }},
};

// Returns a pointer into the static table, which stays valid for the whole run, so SetSettings can
// keep it between its passes. An unknown name gives nullptr.
const SettingField* FindField(std::string_view name) {
    for (const SettingField& field : kFields) {
        if (SameRegName(field.name, name)) {
            return &field;
        }
    }
    return nullptr;
}

// Compares the text of the paths, not the pointers, so it does not depend on both being the same
// constant in memory. A row that is not Cut is taken as Paste by ShowSettings.
bool IsCutField(const SettingField& field) {
    return std::string_view(field.keyPath) == kCutKey;
}

// Gives the byte count behind a preset's label, for example 1457664 for "1.44MByte", or nullopt so
// that the caller goes on to read the text as a number.
std::optional<std::int32_t> FindPreset(std::string_view label) {
    for (const SizePreset& preset : kSizePresets) {
        if (SameRegName(preset.label, label)) {
            return preset.size;
        }
    }
    return std::nullopt;
}

// The result of one check. Callers test `value`, not `message`, to tell success from failure; the
// message stays empty when the value is set.
struct Checked {
    std::optional<RegValue> value;  // set when the text passed
    std::string message;            // the page's message when it did not
};

// One value as the page takes it in from its control: the same checks and messages, a preset
// label or a number for the size, and the folder tidied.
Checked Check(const SettingField& field, const std::string& text) {
    switch (field.kind) {
        case FieldKind::Folder:
            // The raw text is checked first and tidied only once it has passed, so a refusal is
            // about what was typed.
            if (std::optional<CheckFailure> failure = CheckFolderText(text)) {
                return {std::nullopt, failure->message};
            }
            return {RegValue::Text(TidyFolder(text)), {}};
        case FieldKind::Size: {
            // Labels are tried before numbers, because a label such as "640KByte" also starts with
            // digits. It stores the preset's exact 637952 bytes.
            if (std::optional<std::int32_t> preset = FindPreset(text)) {
                return {RegValue::Number(*preset), {}};
            }
            const SizeCheck check = CheckSizeText(text);
            if (!check.size) {
                return {std::nullopt, check.message};
            }
            return {RegValue::Size(*check.size), {}};
        }
        case FieldKind::RecoveryCount: {
            // 0 turns the recovery files off, as the page's unchecked box stores it.
            if (text == "0") {
                return {RegValue::Number(0), {}};
            }
            // The check's own message is dropped for one that also mentions 0, which is accepted
            // here but handled before this call. Only the exact text "0" takes that early way;
            // "00" comes here.
            const SizeCheck check = CheckRecoveryCountText(text);
            if (!check.size) {
                return {std::nullopt, Tr(kNotARecoveryCount)};
            }
            return {RegValue::Number(static_cast<std::int32_t>(*check.size)), {}};
        }
        case FieldKind::Flag:
            // The whole text must be one character, so "01" and "true" are refused; subtracting
            // '0' then gives the number 0 or 1.
            if (text == "0" || text == "1") {
                return {RegValue::Number(text[0] - '0'), {}};
            }
            return {std::nullopt, Tr(kNotAFlag)};
        case FieldKind::Count:
            // Count and FirstNumber share the same parser and range and differ only in the
            // message, which names the setting's own meaning.
            if (std::optional<std::int32_t> count = ParseCount(text)) {
                return {RegValue::Number(*count), {}};
            }
            return {std::nullopt, Tr(kNotACount)};
        case FieldKind::FirstNumber:
            if (std::optional<std::int32_t> number = ParseCount(text)) {
                return {RegValue::Number(*number), {}};
            }
            return {std::nullopt, Tr(kNotAFirstNumber)};
    }
    // Every enumerator returns inside the switch, so this is reached only by a value outside the
    // enum. It refuses such a value and gives the function a result on every path.
    return {std::nullopt, Tr(kNotAFlag)};
}

}  // namespace

void ShowNotStored(UiHost& host, const OptionStore& store) {
    ShowMessage(host, Tr(kNotStored));
    ShowMessage(host, store.Path());
}

std::vector<SettingLine> ShowSettings(UiHost& host, const OptionStore& store) {
    StoreState cutState = StoreState::Missing;
    StoreState pasteState = StoreState::Missing;
    const std::optional<OptionKey> cut = store.ReadKey(kCutKey, &cutState, kCutValueNames);
    const std::optional<OptionKey> paste = store.ReadKey(kPasteKey, &pasteState, kPasteValueNames);
    // Both states are tested together so that two unreadable keys still give one message. The
    // listing goes on afterwards with whatever the options make of the keys that were read.
    if (cutState == StoreState::Unreadable || pasteState == StoreState::Unreadable) {
        ShowMessage(host, StoreUnreadableMessage(store.Path()));
    }
    const SplitOptions split = SplitOptionsFrom(cut);
    const RestoreOptions restore = RestoreOptionsFrom(paste);

    std::vector<SettingLine> lines;
    for (const SettingField& field : kFields) {
        const std::optional<OptionKey>& key = IsCutField(field) ? cut : paste;
        // The reader follows the kind: text for folders, a size for CutSize, a number for the
        // rest. A key that was not read makes all its rows unstored. This looks at the key and not
        // at the value, so a stored number equal to the default still counts as stored.
        const bool stored =
            key && (field.kind == FieldKind::Folder ? key->ReadText(field.valueName).has_value()
                    : field.kind == FieldKind::Size ? key->ReadSize(field.valueName).has_value()
                                                    : key->ReadNumber(field.valueName).has_value());
        // The value comes from the job options and not from the key, so the line shows what a job
        // would use even where nothing is stored.
        lines.push_back({field.name, field.jobValue(split, restore), stored});
    }
    return lines;
}

std::string FormatSettingLine(const SettingLine& line) {
    return line.name + "=" + line.value + (line.stored ? " (stored)" : " (default)");
}

SetResult SetSettings(UiHost& host, const OptionStore& store,
                      const std::vector<std::string>& assignments, std::string& usageMessage) {
    if (assignments.empty()) {
        usageMessage = Tr("NAME=VALUE の形で設定を指定してください。");
        return SetResult::UsageError;
    }
    // Every assignment is understood before any value is checked.
    std::vector<std::pair<const SettingField*, std::string>> parsed;
    for (const std::string& text : assignments) {
        // Only the first equals sign splits the text, so a folder may hold one:
        // "Cut.CutPath=/a=b/" gives the value "/a=b/". Nothing after the sign gives an empty
        // value, which is left to Check.
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            usageMessage = Format(Tr("NAME=VALUE の形で指定してください: %1"), {text});
            return SetResult::UsageError;
        }
        const SettingField* field = FindField(std::string_view(text).substr(0, equals));
        if (!field) {
            usageMessage = Format(Tr("不明な設定名です: %1"), {text.substr(0, equals)});
            return SetResult::UsageError;
        }
        parsed.emplace_back(field, text.substr(equals + 1));
    }

    // Every value is checked before anything is written; only the values named are stored,
    // so saves of other values running at the same time keep theirs.
    std::vector<OptionStore::KeyValues> keys;
    // Values are gathered in the order typed, and the first one refused ends the call; later ones
    // are then not checked.
    for (const auto& [field, text] : parsed) {
        const char* keyPath = field->keyPath;
        Checked checked = Check(*field, text);
        if (!checked.value) {
            // A value the command line got wrong, as an unknown name is: the same exit status.
            std::string why = checked.message;
            // The reason follows a colon in the final message, so a capital that starts an
            // ordinary word is lowered: "The size" becomes "the size". A second letter that is not
            // lower case, as in "CD", leaves it alone. The casts are needed because these
            // functions take no negative char values, which UTF-8 bytes can be.
            if (why.size() >= 2 && std::isupper(static_cast<unsigned char>(why[0])) &&
                std::islower(static_cast<unsigned char>(why[1]))) {
                why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
            }
            usageMessage = Format(Tr(kBadValue), {field->name, why});
            return SetResult::UsageError;
        }
        auto sameKey = [&](const OptionStore::KeyValues& k) { return k.keyPath == keyPath; };
        // Each key gets one entry holding all its values. Cut.Message=1, Paste.Message=0 and
        // Cut.BatFile=1 give two entries, the first with two values.
        auto key = std::find_if(keys.begin(), keys.end(), sameKey);
        if (key == keys.end()) {
            // The iterator is taken from insert because growing the vector can invalidate the old
            // one.
            key = keys.insert(keys.end(), {keyPath, {}});
        }
        key->values.emplace_back(field->valueName, std::move(*checked.value));
    }
    // A size of 0 is replaced after the page's two boxes, as OK on the page does.
    for (OptionStore::KeyValues& key : keys) {
        for (auto& [name, value] : key.values) {
            // The key is tested along with the name, and the loop runs only after all values have
            // passed, so a command refused for another value shows no size boxes. `value` is a
            // reference, so the replacement goes into what is written below.
            if (key.keyPath == kCutKey && name == "CutSize" && value == RegValue::Number(0)) {
                ShowMessage(host, Tr(kZeroSizeError));
                ShowMessage(host, Tr(kZeroSizeReplaced));
                value = RegValue::Number(kZeroSizeReplacement);
            }
        }
    }
    // All keys go in a single call. On failure the report goes through the host and usageMessage
    // is left as it was.
    if (!store.WriteKeys(keys)) {
        ShowNotStored(host, store);
        return SetResult::Refused;
    }
    return SetResult::Stored;
}

}  // namespace zelto
