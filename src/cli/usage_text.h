// What zelto-cli prints for --help and --version.
#pragma once

namespace zelto::cli {

inline constexpr const char* kProgramName = "zelto-cli";
inline constexpr const char* kVersionLine = "zelto-cli " ZELTO_VERSION;
// %1: the program's name, with the command's when there was one.
inline constexpr const char* kUsageHint = "詳しくは '%1 --help' を見てください。";

extern const char* const kMainHelp;
extern const char* const kSplitHelp;
extern const char* const kRestoreHelp;
extern const char* const kVerifyHelp;
extern const char* const kRepairHelp;
extern const char* const kSettingsHelp;

}  // namespace zelto::cli
