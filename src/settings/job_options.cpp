/*
 * Each options struct starts with its member initialisers, and a field is overwritten only when
 * the key exists and holds a value that decodes. The store readers fetch one key and hand it to
 * the matching converter, which also accepts a key obtained elsewhere.
 */
#include "settings/job_options.h"

namespace zelto {

namespace {

// `value` comes in holding the default and doubles as the fallback. No range is checked here: a
// stored -1 goes through as -1.
void ReadNumber(const std::optional<OptionKey>& key, const char* name, std::int32_t& value) {
    if (key) {
        value = key->ReadNumber(name).value_or(value);
    }
}

void ReadText(const std::optional<OptionKey>& key, const char* name, std::string& value) {
    if (key) {
        value = key->ReadText(name).value_or(value);
    }
}

}  // namespace

SplitOptions SplitOptionsFrom(const std::optional<OptionKey>& cut) {
    SplitOptions options;
    ReadText(cut, "CutPath", options.cutPath);
    if (cut) {
        // ReadNumber would turn a four-byte 4294967295 into -1 and ignore an eight-byte size.
        options.cutSize = cut->ReadSize("CutSize").value_or(options.cutSize);
    }
    ReadNumber(cut, "FirstExt", options.firstExt);
    ReadNumber(cut, "ExtZero", options.extZero);
    ReadNumber(cut, "Message", options.message);
    ReadNumber(cut, "BatFile", options.batFile);
    ReadNumber(cut, "ZltFile", options.zltFile);
    ReadNumber(cut, "SumFile", options.sumFile);
    ReadNumber(cut, "ShFile", options.shFile);
    ReadNumber(cut, "Recovery", options.recovery);
    ReadNumber(cut, "CutParts", options.cutParts);
    return options;
}

RestoreOptions RestoreOptionsFrom(const std::optional<OptionKey>& paste) {
    RestoreOptions options;
    ReadText(paste, "PastePath", options.pastePath);
    ReadNumber(paste, "Message", options.message);
    ReadNumber(paste, "RemovePieces", options.removePieces);
    return options;
}

SplitOptions ReadSplitOptions(const OptionStore& store, StoreState* state) {
    // A name the converter looks up must also stand in this list, or its stored value is not asked
    // for.
    return SplitOptionsFrom(store.ReadKey(kCutKey, state, kCutValueNames));
}

RestoreOptions ReadRestoreOptions(const OptionStore& store, StoreState* state) {
    return RestoreOptionsFrom(store.ReadKey(kPasteKey, state, kPasteValueNames));
}

}  // namespace zelto
