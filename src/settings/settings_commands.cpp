#include "settings/settings_commands.h"

#include <cstdint>
#include <optional>

#include "app/job_driver.h"
#include "platform/numbers.h"
#include "settings/reg_file.h"
#include "settings/restore_page_model.h"
#include "settings/split_page_model.h"

namespace zelto {

namespace {

constexpr const char* kNotAFlag = "0 か 1 を指定してください。";
constexpr const char* kNotStored = "設定を保存できませんでした。";

enum class Field {
    CutPath,
    CutSize,
    FirstExt,
    ExtZero,
    CutMessage,
    BatFile,
    ZltFile,
    PastePath,
    PasteMessage
};

struct FieldName {
    Field field;
    const char* name;
    const char* valueName;  // in its key
};

// The order of `settings show`.
constexpr FieldName kFields[] = {
    {Field::CutPath, "Cut.CutPath", "CutPath"},
    {Field::CutSize, "Cut.CutSize", "CutSize"},
    {Field::FirstExt, "Cut.FirstExt", "FirstExt"},
    {Field::ExtZero, "Cut.ExtZero", "ExtZero"},
    {Field::CutMessage, "Cut.Message", "Message"},
    {Field::BatFile, "Cut.BatFile", "BatFile"},
    {Field::ZltFile, "Cut.ZltFile", "ZltFile"},
    {Field::PastePath, "Paste.PastePath", "PastePath"},
    {Field::PasteMessage, "Paste.Message", "Message"},
};

std::optional<Field> FindField(std::string_view name) {
    for (const FieldName& entry : kFields) {
        if (SameRegName(entry.name, name)) {
            return entry.field;
        }
    }
    return std::nullopt;
}

bool IsCutField(Field field) {
    return field != Field::PastePath && field != Field::PasteMessage;
}

struct Assignment {
    Field field;
    std::string value;
};

// The value of a flag assignment: exactly "0" or "1".
std::optional<std::int32_t> ParseFlag(const std::string& text) {
    if (text == "0" || text == "1") {
        return text[0] - '0';
    }
    return std::nullopt;
}

std::optional<int> FindPreset(std::string_view label) {
    for (std::size_t i = 0; i < kSizePresets.size(); ++i) {
        if (SameRegName(kSizePresets[i].label, label)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// Applies one assignment to its page, as typing into the page's control and taking the field
// in would. The check's message, when it fails.
std::optional<std::string> Apply(const Assignment& assignment, SplitPageModel* split,
                                 RestorePageModel* restore) {
    const std::string& text = assignment.value;
    if (assignment.field == Field::CutPath || assignment.field == Field::PastePath) {
        if (std::optional<CheckFailure> failure = CheckFolderText(text)) {
            return failure->message;
        }
        (assignment.field == Field::CutPath ? split->m_cutPath : restore->m_pastePath) = text;
        return std::nullopt;
    }
    if (assignment.field == Field::CutSize) {
        if (std::optional<int> preset = FindPreset(text)) {
            split->m_sizeChoice = *preset;
            split->ChoosePreset(*preset);
            return std::nullopt;
        }
        SizeCheck check = CheckSizeText(text);
        if (!check.size) {
            return check.message;
        }
        // A number means the size box: otherwise a preset read from the store would win.
        split->m_sizeChoice = kSizeGivenChoice;
        split->m_cutSize = *check.size;
        return std::nullopt;
    }
    const std::optional<std::int32_t> flag = ParseFlag(text);
    if (!flag) {
        return std::string(kNotAFlag);
    }
    switch (assignment.field) {
        case Field::FirstExt:
            split->m_firstExt = *flag;
            break;
        case Field::ExtZero:
            split->m_extZero = *flag;
            break;
        case Field::CutMessage:
            split->m_message = *flag;
            break;
        case Field::BatFile:
            split->m_batFile = *flag;
            break;
        case Field::ZltFile:
            split->m_zltFile = *flag;
            break;
        case Field::PasteMessage:
            restore->m_message = *flag;
            break;
        default:
            break;
    }
    return std::nullopt;
}

// zelto-cli changes only what it is told. A value the store lacks starts at what the next job
// would use (the job driver's default), not at the page's blank starting value: the whole key is
// stored, and a first `set` must not quietly turn off the batch file or the restore list.
void StartFromJobValues(SplitPageModel& page, const OptionStore& store) {
    const std::optional<OptionKey> key = store.ReadKey(kCutKey);
    const SplitOptions job = ReadSplitOptions(store);
    auto missing = [&](const char* name) { return !key || !key->ReadNumber(name); };
    if (missing("CutSize")) {
        page.m_cutSize = job.cutSize;
        page.m_sizeChoice = SizeChoiceFor(job.cutSize);
    }
    if (missing("FirstExt")) {
        page.m_firstExt = job.firstExt;
    }
    if (missing("ExtZero")) {
        page.m_extZero = job.extZero;
    }
    if (missing("BatFile")) {
        page.m_batFile = job.batFile;
    }
    if (missing("ZltFile")) {
        page.m_zltFile = job.zltFile;
    }
    if (missing("Message")) {
        page.m_message = job.message;
    }
}

SetResult NotStored(UiHost& host, const OptionStore& store) {
    ShowMessage(host, kNotStored);
    ShowMessage(host, store.Path());
    return SetResult::Refused;
}

}  // namespace

std::vector<SettingLine> ShowSettings(const OptionStore& store) {
    const SplitOptions split = ReadSplitOptions(store);
    const RestoreOptions restore = ReadRestoreOptions(store);
    const std::optional<OptionKey> cut = store.ReadKey(kCutKey);
    const std::optional<OptionKey> paste = store.ReadKey(kPasteKey);

    std::vector<SettingLine> lines;
    for (const FieldName& entry : kFields) {
        const std::optional<OptionKey>& key = IsCutField(entry.field) ? cut : paste;
        const bool isText = entry.field == Field::CutPath || entry.field == Field::PastePath;
        const bool stored = key && (isText ? key->ReadText(entry.valueName).has_value()
                                           : key->ReadNumber(entry.valueName).has_value());
        std::string value;
        switch (entry.field) {
            case Field::CutPath:
                value = split.cutPath;
                break;
            case Field::CutSize:
                value = Itoa(split.cutSize);
                break;
            case Field::FirstExt:
                value = Itoa(split.firstExt);
                break;
            case Field::ExtZero:
                value = Itoa(split.extZero);
                break;
            case Field::CutMessage:
                value = Itoa(split.message);
                break;
            case Field::BatFile:
                value = Itoa(split.batFile);
                break;
            case Field::ZltFile:
                value = Itoa(split.zltFile);
                break;
            case Field::PastePath:
                value = restore.pastePath;
                break;
            case Field::PasteMessage:
                value = Itoa(restore.message);
                break;
        }
        lines.push_back({entry.name, std::move(value), stored});
    }
    return lines;
}

std::string FormatSettingLine(const SettingLine& line) {
    return line.name + "=" + line.value + (line.stored ? " (stored)" : " (default)");
}

SetResult SetSettings(UiHost& host, const OptionStore& store,
                      const std::vector<std::string>& assignments, std::string& usageMessage) {
    if (assignments.empty()) {
        usageMessage = "NAME=VALUE の形で設定を指定してください。";
        return SetResult::UsageError;
    }
    // Every assignment is understood before any page is touched.
    std::vector<Assignment> parsed;
    for (const std::string& text : assignments) {
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            usageMessage = "NAME=VALUE の形で指定してください: " + text;
            return SetResult::UsageError;
        }
        const std::optional<Field> field = FindField(std::string_view(text).substr(0, equals));
        if (!field) {
            usageMessage = "不明な設定名です: " + text.substr(0, equals);
            return SetResult::UsageError;
        }
        parsed.push_back({*field, text.substr(equals + 1)});
    }

    // A page touched starts from what the store holds, as the page opens with it, and from the
    // job's own values where the store holds nothing.
    std::optional<SplitPageModel> split;
    std::optional<RestorePageModel> restore;
    for (const Assignment& assignment : parsed) {
        if (IsCutField(assignment.field) && !split) {
            split.emplace(store);
            StartFromJobValues(*split, store);
        } else if (!IsCutField(assignment.field) && !restore) {
            restore.emplace(store);
        }
    }
    for (const Assignment& assignment : parsed) {
        if (std::optional<std::string> message =
                Apply(assignment, split ? &*split : nullptr, restore ? &*restore : nullptr)) {
            ShowMessage(host, *message);
            return SetResult::Refused;
        }
    }
    // The page's own checks over all its fields, as OK takes them in: a value read from the
    // store that the page would refuse is refused here too.
    for (const std::optional<CheckFailure>& failure :
         {split ? split->Check() : std::nullopt, restore ? restore->Check() : std::nullopt}) {
        if (failure) {
            ShowMessage(host, failure->message);
            return SetResult::Refused;
        }
    }
    if (split && !split->Store(host)) {
        return NotStored(host, store);
    }
    if (restore && !restore->Store()) {
        return NotStored(host, store);
    }
    return SetResult::Stored;
}

}  // namespace zelto
