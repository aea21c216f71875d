// The texts of the restore side's boxes, in Japanese; Tr() gives them in the current language.
#pragma once

namespace zelto::restore_text {

inline constexpr const char* kStart = "復元を始めます。";
inline constexpr const char* kStopQuestion = "復元を中止してもよろしいですか?";
inline constexpr const char* kListOpenFailed = "Zltファイルが開けません。";
inline constexpr const char* kNotAList = "Zltファイルではありません";
inline constexpr const char* kOutputCreateFailed = "復元先ファイルが作れません。";
// Followed by the output's path. %1 the largest file its file system holds, %2 the file's size.
inline constexpr const char* kOutputTooLargeForFileSystem =
    "復元先のファイルシステムには %1 Byte を超えるファイルを作れないため、%2 Byte のファイルは"
    "復元できません。";
// Followed by the folder. %1 the bytes the rebuilt file needs, %2 the bytes free.
inline constexpr const char* kNoRoomForOutput =
    "復元先の空き容量が足りないため、復元できません。復元するファイルに %1 Byte "
    "必要ですが、空き容量"
    "は %2 Byte です。";
// restore --stdout: every piece matched, the whole did not; followed by the file's name.
inline constexpr const char* kStreamWholeDamaged =
    "復元したファイル全体のチェックサムが一致しません。データはすでに標準出力に書き出されています"
    "。受け取ったデータは使わないでください。";
inline constexpr const char* kReadListQuestion = "Zltファイルを読み込みます";
// %1 the piece.
inline constexpr const char* kPieceQuestion = "%1を復元します。";
inline constexpr const char* kPieceOpenFailed = "復元元ファイルが開けません。";
// A piece in a sticky folder (/tmp) that another user put there: it could be any bytes.
inline constexpr const char* kStrangersPiece =
    "復元元ファイルがほかのユーザーのものなので、使いません。";
// %1 the piece, %2 the rebuilt file.
inline constexpr const char* kStatus = "%1 を復元中 ---> %2";
// Creating the output empties the file of that name; if that is the list or one of its pieces,
// the very bytes to be restored would be lost (or, for a piece, read back while written).
inline constexpr const char* kOutputIsInput =
    "復元先ファイルが Zlt ファイルまたは復元元ファイルと同じです。";

// A piece that gave fewer or more bytes than its size when opened: it changed while it was
// read, or it is a file that lies about its size.
inline constexpr const char* kPieceSizeChanged =
    "復元元ファイルのサイズと読み込めたデータの量が違います。";
// A piece written to while it was read: what was read of it is no longer what it holds.
inline constexpr const char* kPieceChanged = "復元中に復元元ファイルが変更されました。";
// A piece, or the rebuilt file, whose hash is not the one the checksum file gives.
inline constexpr const char* kPieceDamaged = "復元元ファイルが壊れています。";
// A piece whose hash is not the one its check file gives: %1 its name, %2 the kind of check
// (SHA-256, or kChecksum), %3 the verify command that lists every damaged piece.
inline constexpr const char* kPieceDamagedNamed =
    "分割ファイル %1 が壊れています (%2 が一致しません)。何も書き込んでいません。"
    "壊れた分割ファイルはすべて %3 でわかります。";
// The same, for a restore to a stream: the pieces before it have gone out, none of its bytes.
inline constexpr const char* kPieceDamagedNotSent =
    "分割ファイル %1 が壊れています (%2 が一致しません)。この分割ファイルのデータは送っていません。"
    "壊れた分割ファイルはすべて %3 でわかります。";
inline constexpr const char* kChecksum = "チェックサム";
// The checksum file is there but cannot be read: its checks cannot be skipped quietly.
inline constexpr const char* kSumFileUnreadable = "チェックサムファイルが読めません。";
// A checksum file beside the list that has no line for a piece or for the whole file: the set
// cannot be proven, so nothing is put in place.
inline constexpr const char* kNotInSumFile =
    "チェックサムファイルに記載がないため、確認できません。";

// Removing a set after its file was rebuilt (piece_removal).
inline constexpr const char* kNotRemovedUnproven =
    "チェックサムファイルがないため、復元したファイルを確認できませんでした。分割ファイルは"
    "削除しません。";
inline constexpr const char* kNotRemovedChanged = "復元後に変更されたため、削除しませんでした。";
inline constexpr const char* kRemoveFailed = "削除できませんでした。";

}  // namespace zelto::restore_text
