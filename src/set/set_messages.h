// The texts of the set's own rules, in Japanese; Tr() gives them in the current language.
// Arrays, not pointers to literals: each text is then one object with one address in every
// file, and the split tells a name's refusals apart by that address (a literal's copies in two
// files need not share one; they do not in an unoptimised build).
#pragma once

namespace zelto::set_text {

inline constexpr char kNameUnsafeForBatch[] =
    "ファイル名にバッチファイルで使えない文字 (制御文字、\" < > | * ?) "
    "が含まれているため、バッチファイルを作成できません。";
inline constexpr char kNameIsDeviceForBatch[] =
    "ファイル名が Windows の予約したデバイス名 (CON, PRN, AUX, NUL, COM1～COM9, LPT1～LPT9) "
    "のため、バッチファイルを作成できません。";
inline constexpr char kNameIsBatchFile[] =
    "復元するファイルの名前がバッチファイル自身の名前と同じため、バッチファイルを作成できません。";
inline constexpr char kNameHasControlChar[] =
    "ファイル名に制御文字が含まれているため、復元用ファイルを作成できません。";
inline constexpr char kNameNotBare[] =
    "ファイル名に \\ (¥) または : が含まれているため、復元用ファイルを作成できません。";
inline constexpr char kNameNotCp932[] =
    "ファイル名に Shift_JIS (CP932) で表せない文字が含まれているため、作成できません。";

}  // namespace zelto::set_text
