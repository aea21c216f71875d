// The texts of the split side's boxes, in Japanese; Tr() gives them in the current language.
#pragma once

#include "set/set_messages.h"

namespace zelto::split_text {

inline constexpr const char* kStart = "分割を始めます。";
inline constexpr const char* kStopQuestion = "分割を中止してもよろしいですか?";
inline constexpr const char* kEmptyInput = "サイズが０のファイルの分割はできません。";
inline constexpr const char* kSourceOpenFailed = "分割元ファイルが開けません。";
// %1 the piece.
inline constexpr const char* kPieceQuestion = "%1を作成します。";
inline constexpr const char* kPieceCreateFailed = "分割先ファイルが作れません。";
// The first and the last of a run of pieces: "DATA.0 to DATA.4".
inline constexpr const char* kPieceSpan = "%1 ～ %2";
// %1 the input, %2 the piece.
inline constexpr const char* kStatus = "%1 を分割中 ---> %2";
inline constexpr const char* kTooManyNumbers = "ファイルを999個以上に分割することはできません";
inline constexpr const char* kBadPieceSize =
    "分割サイズが正しくありません。1 Byte 以上を指定してください。";
inline constexpr const char* kBadFirstNumber =
    "最初の番号が正しくありません。0 以上を指定してください。";
inline constexpr const char* kTooManyPieces =
    "分割数が多すぎます。2147483647 個以下になるように分割サイズを指定してください。";
inline constexpr const char* kFirstNumberTooLarge =
    "最初の番号が大きすぎます。最後の番号が 2147483647 以下になるように最初の番号を指定して"
    "ください。";
// One box, followed by the input's path on its own line.
inline constexpr const char* kSourceChanged =
    "分割中に分割元ファイルが変更されました (ファイルが短くなりました)。分割を中止します。";
// The same, for an input written to in place (its size as it was, its modification time moved).
inline constexpr const char* kSourceRewritten =
    "分割中に分割元ファイルが変更されました。分割を中止します。";
inline constexpr const char* kOverwritesSource = "分割元ファイルと同じファイルには書き込めません。";
// The file a restore would rebuild has the name of one of the set's own files (the input
// REPORT.zlt split into another folder): the restore would have to write over its own list,
// batch file or a piece.
inline constexpr const char* kSourceNameInSet =
    "分割元ファイルの名前が分割で作るファイルの名前と同じため、復元できません。";

// A file of the set (a piece, the batch file, the list, the checksum file or the sh joiner)
// whose name would be longer than the folder allows; followed by that file's path.
// --filter: followed by the piece and the system's reason.
inline constexpr const char* kFilterStartFailed = "分割ファイルを渡すコマンドを開始できません。";
// Followed by the piece. %1 the command's status in words.
inline constexpr const char* kFilterFailed =
    "分割ファイルを渡したコマンドが失敗したため (%1)、分割を中止します。";
// Reading standard input failed midway; with the system's reason.
inline constexpr const char* kStreamBroken =
    "標準入力の読み込み中にエラーが発生したため、分割を中止します。それまでに作成した断片は残って"
    "いますが、復元リストなどは作成していません。";
// Followed by the folder. %1 the largest file the destination's file system holds, %2 a piece
// size under it that cuts the input into pieces of one size.
inline constexpr const char* kPieceTooLargeForFileSystem =
    "分割先のファイルシステムには %1 Byte を超えるファイルを作れないため、分割できません。"
    "分割サイズを %1 Byte 以下 (例えば %2 Byte) にしてください。";
// Followed by the folder. %1 the bytes the pieces need, %2 the bytes free.
inline constexpr const char* kNoRoomForSet =
    "分割先の空き容量が足りないため、分割できません。分割ファイルに %1 Byte 必要ですが、空き容量は "
    "%2 Byte です。";
inline constexpr const char* kSetNameTooLong =
    "ファイル名が長すぎるため、分割で作るファイルを作成できません。";
// A batch file, list, checksum file or sh joiner of an earlier split of the same name that
// cannot be removed: left there, it would describe other pieces. Followed by its path and the
// reason.
inline constexpr const char* kEarlierSetFileStays =
    "以前の分割で作られたファイルを削除できません。";
// NAME.zelto-unfinished that cannot be removed after the last piece; followed by its path and
// the reason. Left there, it would have every join from the first piece refuse the set.
inline constexpr const char* kUnfinishedMarkStays =
    "分割が途中であることを示すファイルを削除できません。";

inline constexpr const char* kBatchStart = "復元用Batファイルを作成します";
inline constexpr const char* kBatchStopQuestion =
    "復元用Batファイルの作成を中止してもよろしいですか?";
inline constexpr const char* kListStart = "復元用Zltファイルを作成します";
inline constexpr const char* kListStopQuestion =
    "復元用Zltファイルの作成を中止してもよろしいですか?";
inline constexpr const char* kCannotCreateFile = "Can't Create File";

// The refusals of a name that cannot travel in the set's files (set/set_messages.h).
using set_text::kNameHasControlChar;
using set_text::kNameIsBatchFile;
using set_text::kNameIsDeviceForBatch;
using set_text::kNameNotBare;
using set_text::kNameNotCp932;
using set_text::kNameUnsafeForBatch;

// The batch file or the list left out of a set whose name it cannot carry, after the pieces;
// %1 the input's name, %2 the files left out (one of the three below), %3 the first piece, as a
// word for the shell.
inline constexpr const char* kLeftOutNotCp932 =
    "ファイル名 %1 に Shift_JIS (CP932) で表せない文字が含まれているため、%2は作成しません"
    "でした。最初の分割ファイルから復元してください: zelto-cli restore %3";
inline constexpr const char* kLeftOutNotBare =
    "ファイル名 %1 に \\ (¥) または : が含まれているため、%2は作成しませんでした。"
    "最初の分割ファイルから復元してください: zelto-cli restore %3";
inline constexpr const char* kLeftOutWindowsName =
    "ファイル名 %1 は Windows で開けない名前 (デバイス名、または \" < > | * ? を含む名前) の"
    "ため、%2は作成しませんでした。最初の分割ファイルから復元してください: zelto-cli restore %3";
inline constexpr const char* kLeftOutNamedLikeBatch =
    "復元するファイル %1 の名前がバッチファイル自身の名前と同じため、%2は作成しませんでした。"
    "最初の分割ファイルから復元してください: zelto-cli restore %3";
inline constexpr const char* kLeftOutBoth = "復元用Batファイルと Zltファイル";
inline constexpr const char* kLeftOutBatch = "復元用Batファイル";
inline constexpr const char* kLeftOutList = "復元用Zltファイル";

}  // namespace zelto::split_text
