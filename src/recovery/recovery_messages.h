// The texts of the recovery files' writer, reader and repair.
#pragma once

namespace zelto::recovery::recovery_text {

inline constexpr const char* kTooManyPieces =
    "断片が32768個を超えるため、回復用ファイルは作れません。";
inline constexpr const char* kPieceChanged = "回復用ファイルの作成中に断片が変更されました。";
inline constexpr const char* kPieceUnreadable = "断片が開けません。";
inline constexpr const char* kNoRecoverySet = "回復用ファイルに読める回復情報がありません。";
inline constexpr const char* kRecoveryFileUnreadable = "回復用ファイルが開けません。";
inline constexpr const char* kTooDamaged =
    "回復用ファイルの壊れた部分が多すぎるため、残りは読みませんでした。";
inline constexpr const char* kSetTooLarge =
    "回復用ファイルの入力ファイルまたはスライスの数が大きすぎます。";
inline constexpr const char* kBadSliceSize = "回復用ファイルのスライスサイズが正しくありません。";
inline constexpr const char* kIncomplete = "回復用ファイルに入力ファイルの記述が欠けています。";
// Two descriptions of one name: which of them a rebuilt file should follow is anyone's guess.
inline constexpr const char* kNameTwice =
    "回復用ファイルが同じ名前の入力ファイルを二度記述しています。";
inline constexpr const char* kSingular = "この組み合わせの回復用スライスでは修復できません。";
inline constexpr const char* kRebuiltMismatch =
    "修復したファイルがチェックサムと一致しません。何も変更していません。";

}  // namespace zelto::recovery::recovery_text
