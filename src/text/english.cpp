// untranslated file: the English table, keyed by the Japanese texts.
//
// Each Japanese text of the sources and of res/, byte for byte, and its English. To add a
// text, add its line here beside the others of its area; the texts test (tests/unit/text)
// names any Japanese text without a line and any line nothing uses. Keep %1, %2... and an
// accelerator (&A) as the Japanese has them.
#include "text/catalogue.h"

namespace zelto {

namespace {

constexpr CatalogueEntry kEnglish[] = {
    // The desktop program started where no window system can be reached (src/gui/split_app.cpp).
    {"zelto: 画面を開けません (DISPLAY=%1)。画面のない所では zelto-cli を使ってください。",
     "zelto: cannot open the display (DISPLAY=%1); without one, use zelto-cli."},
    // A folder another job holds (src/app/job_driver.cpp).
    {"このフォルダでは別の分割、復元、確認または修復が実行中です。終わってからもう一度実行してくだ"
     "さい。",
     "Another split, restore, verify or repair is running in this folder. Run this again when it "
     "has ended."},
    {"ロックファイル用のフォルダがほかのユーザーのものであるため、このフォルダをほかの処理から"
     "守れません。実行を中止します。",
     "The folder for the lock files belongs to another user, so this folder cannot be kept from "
     "other jobs. The job was not run."},
    // The split's boxes (src/split/split_messages.h).
    {"分割を始めます。", "Start the split?"},
    {"ファイル名が長すぎるため、分割で作るファイルを作成できません。",
     "The file name is too long for the files the split makes."},
    {"分割ファイルを渡すコマンドを開始できません。", "The filter command cannot be started."},
    {"分割ファイルを渡したコマンドが失敗したため (%1)、分割を中止します。",
     "The filter command failed on a piece (%1), so the split stops."},
    {"シグナル %1", "signal %1"},
    {"終了ステータス %1", "exit status %1"},
    {"標準入力の読み込み中にエラーが発生したため、分割を中止します。それまでに作成した断片は残って"
     "いますが、復元リストなどは作成していません。",
     "Reading standard input failed, so the split stops. The pieces written so far stay, marked "
     "unfinished, but no restore list or other file of the set was written beside them."},
    {"分割先のファイルシステムには %1 Byte を超えるファイルを作れないため、分割できません。"
     "分割サイズを %1 Byte 以下 (例えば %2 Byte) にしてください。",
     "The destination's file system cannot hold a file larger than %1 bytes, so the split "
     "cannot be made. Give a piece size of at most %1 bytes (for example %2 bytes)."},
    {"分割先の空き容量が足りないため、分割できません。分割ファイルに %1 Byte "
     "必要ですが、空き容量は "
     "%2 Byte です。",
     "There is not enough free space at the destination for the split: the pieces need %1 "
     "bytes, and %2 bytes are free."},
    {"以前の分割で作られたファイルを削除できません。",
     "A file an earlier split made cannot be removed."},
    {"分割が途中であることを示すファイルを削除できません。",
     "The file that marks the split as unfinished cannot be removed."},
    {"分割を中止してもよろしいですか?", "Stop the split?"},
    {"サイズが０のファイルの分割はできません。", "An empty file cannot be split."},
    {"分割元ファイルが開けません。", "Cannot open the file to split."},
    {"%1を作成します。", "Create %1?"},
    {"分割先ファイルが作れません。", "Cannot create the piece."},
    {"%1 を分割中 ---> %2", "Splitting %1 ---> %2"},
    {"ファイルを999個以上に分割することはできません",
     "Note: the pieces from number 1000 on have four-digit extensions (.1000 and up). Zelto and "
     "the batch file join them, but some older tools look for three digits only."},
    {"分割サイズが正しくありません。1 Byte 以上を指定してください。",
     "The piece size is not valid. Give 1 byte or more."},
    {"最初の番号が正しくありません。0 以上を指定してください。",
     "The first number is not valid. Give 0 or more."},
    {"分割数が多すぎます。2147483647 個以下になるように分割サイズを指定してください。",
     "Too many pieces. Choose a piece size that gives no more than 2147483647 pieces."},
    {"最初の番号が大きすぎます。最後の番号が 2147483647 以下になるように最初の番号を指定して"
     "ください。",
     "The first number is too large. Choose a first number that keeps the last number at "
     "2147483647 or less."},
    {"分割中に分割元ファイルが変更されました (ファイルが短くなりました)。分割を中止します。",
     "The file changed while it was being split (it became shorter). The split stops."},
    {"断片 %1 個をつなげたファイル全体がチェックサムと一致しました。",
     "The %1 pieces joined together match the checksum of the whole file."},
    {"断片 1 個をつなげたファイル全体がチェックサムと一致しました。",
     "The one piece matches the checksum of the whole file."},
    {"断片 %1 個をつなげたファイル全体がチェックサムと一致しません "
     "(どの断片が壊れているかはわかりません)。",
     "The %1 pieces joined together do not match the checksum of the whole file (which piece is "
     "damaged cannot be told)."},
    {"断片 1 個をつなげたファイル全体がチェックサムと一致しません "
     "(どの断片が壊れているかはわかりません)。",
     "The one piece does not match the checksum of the whole file."},
    {"分割中に分割元ファイルが変更されました。分割を中止します。",
     "The file changed while it was being split. The split stops."},
    {"分割元ファイルと同じファイルには書き込めません。", "Cannot write over the file being split."},
    {"分割元ファイルの名前が分割で作るファイルの名前と同じため、復元できません。",
     "The file to split has the name of a file the split itself writes, so the pieces could "
     "not restore it."},
    {"復元用Batファイルを作成します", "Create the batch file?"},
    {"復元用Batファイルの作成を中止してもよろしいですか?", "Stop creating the batch file?"},
    {"復元用Zltファイルを作成します", "Create the restore list?"},
    {"復元用Zltファイルの作成を中止してもよろしいですか?", "Stop creating the restore list?"},
    {"ファイル名にバッチファイルで使えない文字 (制御文字、\" < > | * ?) "
     "が含まれているため、バッチファイルを作成できません。",
     "The file name contains characters a batch file cannot use (control characters, "
     "\" < > | * ?), so the batch file cannot be created."},
    {"ファイル名が Windows の予約したデバイス名 (CON, PRN, AUX, NUL, COM1～COM9, LPT1～LPT9) "
     "のため、バッチファイルを作成できません。",
     "The file name is a device name that Windows reserves (CON, PRN, AUX, NUL, COM1 to COM9, "
     "LPT1 to LPT9), so the batch file cannot be created."},
    {"復元するファイルの名前がバッチファイル自身の名前と同じため、バッチファイルを作成できません。",
     "The restored file would have the batch file's own name, so the batch file cannot be "
     "created."},
    {"ファイル名に制御文字が含まれているため、復元用ファイルを作成できません。",
     "The file name contains control characters, which no file beside the pieces can carry; "
     "nothing was written."},
    {"ファイル名に \\ (¥) または : が含まれているため、復元用ファイルを作成できません。",
     "The file name contains \\ (¥) or :, so neither the batch file nor the restore list can be "
     "created."},
    {"ファイル名に Shift_JIS (CP932) で表せない文字が含まれているため、作成できません。",
     "The file name contains characters that Shift_JIS (CP932) cannot express, so neither the "
     "batch file nor the restore list can be created."},

    {"ファイル名 %1 に Shift_JIS (CP932) で表せない文字が含まれているため、%2は作成しません"
     "でした。最初の分割ファイルから復元してください: zelto-cli restore %3",
     "No %2 was written: the batch file and the restore list are in Shift_JIS (CP932), which "
     "cannot express the name '%1'. To join the pieces, restore from the first piece: zelto-cli "
     "restore %3"},
    {"ファイル名 %1 に \\ (¥) または : が含まれているため、%2は作成しませんでした。"
     "最初の分割ファイルから復元してください: zelto-cli restore %3",
     "No %2 was written: the name '%1' contains \\, ¥ (a \\ in Shift_JIS) or :, which Windows "
     "reads as a folder or a drive. To join the pieces, restore from the first piece: zelto-cli "
     "restore %3"},
    {"ファイル名 %1 は Windows で開けない名前 (デバイス名、または \" < > | * ? を含む名前) の"
     "ため、%2は作成しませんでした。最初の分割ファイルから復元してください: zelto-cli restore %3",
     "No %2 was written: Windows cannot open a file named '%1' (a device name such as CON, or a "
     "name with \" < > | * or ?). To join the pieces, restore from the first piece: zelto-cli "
     "restore %3"},
    {"復元するファイル %1 の名前がバッチファイル自身の名前と同じため、%2は作成しませんでした。"
     "最初の分割ファイルから復元してください: zelto-cli restore %3",
     "No %2 was written: on Windows the restored file '%1' would have the batch file's own name. "
     "To join the pieces, restore from the first piece: zelto-cli restore %3"},
    {"復元用Batファイルと Zltファイル", "batch file or restore list"},
    {"復元用Batファイル", "batch file"},
    {"復元用Zltファイル", "restore list"},

    // The restore's boxes (src/restore/restore_messages.h).
    {"復元を始めます。", "Start the restore?"},
    {"復元を中止してもよろしいですか?", "Stop the restore?"},
    {"Zltファイルが開けません。", "Cannot open the restore list."},
    {"Zltファイルではありません",
     "This is not a restore list (nor a first piece, such as NAME.0 or NAME.001, which a restore "
     "takes too)."},
    {"復元先のファイルシステムには %1 Byte を超えるファイルを作れないため、%2 Byte のファイルは"
     "復元できません。",
     "The destination's file system cannot hold a file larger than %1 bytes, so the file of %2 "
     "bytes cannot be restored there."},
    {"復元先の空き容量が足りないため、復元できません。復元するファイルに %1 Byte "
     "必要ですが、空き容量"
     "は %2 Byte です。",
     "There is not enough free space at the destination for the restore: the file needs %1 "
     "bytes, and %2 bytes are free."},
    {"復元したファイル全体のチェックサムが一致しません。データはすでに標準出力に書き出されています"
     "。受け取ったデータは使わないでください。",
     "The checksum of the whole restored file does not match. Its bytes have already been "
     "written to standard output: do not use what was received."},
    {"それまでの断片の %1 Byte は標準出力に書き出されています。",
     "The %1 bytes of the pieces before it have been written to standard output."},
    {"復元先ファイルが作れません。", "Cannot create the restored file."},
    {"Zltファイルを読み込みます", "Read the restore list?"},
    {"%1を復元します。", "Join %1?"},
    {"復元元ファイルが開けません。", "Cannot open the piece."},
    {"復元元ファイルがほかのユーザーのものなので、使いません。",
     "The piece belongs to another user, so it is not used."},
    {"%1 を復元中 ---> %2", "Restoring %1 ---> %2"},
    {"復元先ファイルが Zlt ファイルまたは復元元ファイルと同じです。",
     "The restored file would be the restore list or one of its pieces."},
    {"復元元ファイルが壊れています。",
     "The pieces joined do not match the whole file's checksum; nothing was written:"},
    {"分割ファイル %1 が壊れています (%2 が一致しません)。何も書き込んでいません。"
     "壊れた分割ファイルはすべて %3 でわかります。",
     "Piece '%1' is damaged (%2 mismatch); nothing was written. %3 lists every damaged piece."},
    {"分割ファイル %1 が壊れています (%2 "
     "が一致しません)。この分割ファイルのデータは送っていません。"
     "壊れた分割ファイルはすべて %3 でわかります。",
     "Piece '%1' is damaged (%2 mismatch); none of its bytes were sent. %3 lists every damaged "
     "piece."},
    {"チェックサム", "checksum"},
    {"チェックサムファイルが読めません。", "Cannot read the checksum file."},
    {"チェックサムファイルに記載がないため、確認できません。",
     "The checksum file has no line for this file, so it cannot be checked."},
    {"復元元ファイルのサイズと読み込めたデータの量が違います。",
     "The piece gave more or fewer bytes than its size."},

    // The join from a first piece (src/join/join_messages.h).
    {"Zltファイルでも、分割されたファイルの最初のファイル (NAME.001、NAME.000、xaa など) でも"
     "ありません。",
     "This is neither a restore list nor the first piece of a split file (NAME.001, NAME.000, "
     "xaa and so on)."},
    {"最初の分割ファイルではありません。次のファイルから復元してください。",
     "This is not the first piece. Restore from this file:"},
    {"最初の分割ファイルではありません。その前の分割ファイルがありません。次のファイルがありません"
     "。",
     "This is not the first piece, and the pieces before it are missing. This file is not "
     "there:"},
    {"分割が最後まで終わっていないため、分割ファイルがすべてそろっていません。次のファイルが"
     "そう示しています:",
     "The split that made this set did not finish, so its pieces are not all there. This file "
     "says so:"},
    {"チェックサムファイルがないため、分割ファイルがこれですべてかどうかは確認できません。最後に"
     "つなげた分割ファイル:",
     "There is no checksum file, so nothing shows that the set ends here. The last piece "
     "joined:"},
    {"断片 %1 個があります (最後は %2)。チェックサムファイル (%3) がないため、これで全部かどうかも"
     "内容も確認できませんでした。",
     "%1 pieces are there, up to %2. There is no checksum file ('%3'), so neither the end of "
     "the set nor the contents could be checked."},
    {"断片 1 個があります (最後は %2)。チェックサムファイル (%3) がないため、これで全部かどうかも"
     "内容も確認できませんでした。",
     "1 piece is there, %2. There is no checksum file ('%3'), so neither the end of the set nor "
     "the contents could be checked."},
    {"分割ファイルが欠けています。次のファイルがありません。",
     "A piece is missing. This file is not there:"},
    {"分割ファイルの大きさが揃っていません。大きさの違うファイル:",
     "The pieces are not all of one size. The piece of another size:"},
    {"分割ファイルのフォルダーが読めません。", "Cannot read the pieces' folder."},
    {"チェックサムファイルに記載された分割ファイルがありません。",
     "A piece the checksum file names is not there."},
    {"チェックサムファイルにある復元先の名前が使えません。",
     "The name the checksum file gives for the restored file cannot be used."},
    {"分割ファイルの合計の大きさがチェックサムファイルと違います。",
     "The pieces add up to a different size from the one the checksum file gives."},
    {"復元中に復元元ファイルが変更されました。", "A piece changed during the restore."},
    {"%1 は既にあります。置き換えますか?", "'%1' already exists. Replace it?"},
    {"RAR の分割書庫です。unrar x または 7z x で最初の巻から展開してください。",
     "This is a volume of a RAR archive. Extract it from its first volume with unrar x or 7z x."},
    {"分割 ZIP 書庫です。zip -s 0 で 1 つにまとめるか、7z x または unzip で展開してください。",
     "This is a split ZIP archive. Put it together with zip -s 0, or extract it with 7z x or "
     "unzip."},
    {"チェックサムファイルがないため、復元したファイルを確認できませんでした。分割ファイルは"
     "削除しません。",
     "There is no checksum file, so the restored file could not be checked. The pieces are not "
     "removed."},
    {"復元後に変更されたため、削除しませんでした。",
     "Not removed, as it changed after the restore:"},
    {"削除できませんでした。", "Could not remove:"},

    // The job driver (src/app).
    {"ファイルが指定されてません。", "No file was given."},
    {"ファイルの分割に失敗しました。", "The file could not be split."},
    {"Batファイルの作成に失敗しました。", "The batch file could not be created."},
    {"Zltファイルの作成に失敗しました。", "The restore list could not be created."},
    {"ﾁｪｯｸｻﾑﾌｧｲﾙの作成に失敗しました。", "The checksum file could not be created."},
    {"shﾌｧｲﾙの作成に失敗しました。", "The sh joiner could not be created."},
    {"ファイルの復元に失敗しました。", "The file could not be restored."},
    {"ファイルが小さいため、%1 個ではなく %2 個に分割します。",
     "The file is small: it will be cut into %2 pieces, not %1."},
    {"ファイルが小さいため、%1 個ではなく 1 個に分割します。",
     "The file is small: it will be cut into 1 piece, not %1."},
    {"分割を中止しました。断片は作成していません。",
     "The split was stopped before the first piece; nothing was written."},
    {"分割を中止しました。作成した断片 %1 は残っています。復元リストなどは作成していません。",
     "The split was stopped. The piece written so far, %1, stays, marked unfinished; no restore "
     "list or other file of the set was written beside it."},
    {"分割を中止しました。作成した断片 %2 個 (%1) は残っています。復元リストなどは作成していませ"
     "ん。",
     "The split was stopped. The %2 pieces written so far (%1) stay, marked unfinished; no "
     "restore list or other file of the set was written beside them."},
    {"復元用Batファイルの作成を中止しました。",
     "Creating the batch file was stopped; no batch file was written."},
    {"復元用Zltファイルの作成を中止しました。",
     "Creating the restore list was stopped; no restore list was written."},
    {"復元を中止しました。何も書き込んでいません。",
     "The restore was stopped. Nothing was written, and no existing file was changed."},
    {"回復用ファイルの確認または修復の途中で復元を中止しました。断片はそのままで、何も書き込んで"
     "いません。",
     "The restore was stopped while the recovery files were checked or the pieces repaired. "
     "Every piece is as it was; nothing was written."},
    {"%1 はそのままです。何も書き込んでいません。", "'%1' is left unchanged; nothing was written."},
    {"作成したファイル: %1", "Written: %1."},
    {"%1 ～ %2", "%1 to %2"},
    {"作成したファイル: %1、途中で終わったファイル: %2", "Written: %1; cut short: %2."},
    {"途中で終わったファイル: %1 (ほかには何も作成していません)",
     "Cut short: %1; nothing else was written."},
    {"何も作成していません。", "Nothing was written."},
    {"何も書き込んでいません。既存のファイルはそのままです。",
     "Nothing was written, and no existing file was changed."},

    {"分割数が少なすぎます。分割ファイル 1 つの大きさが 1099511627776 Byte を超えます。",
     "Too few pieces: one piece would be larger than 1099511627776 bytes."},

    // File errors (src/platform/file.cpp).
    {"ディスクの空き容量が足りません", "Not enough free disk space"},
    {"ディスクの使用量の上限を超えました", "Disk quota exceeded"},
    {"入出力エラーが起きました", "Input/output error"},
    {"アクセスが許可されていません", "Permission denied"},
    {"読み取り専用のファイルシステムです", "Read-only file system"},
    {"フォルダです", "Is a directory"},
    {"ファイルが大きすぎます", "File too large"},
    {"ファイルまたはフォルダがありません", "No such file or directory"},
    {"シンボリックリンクです", "Is a symbolic link"},
    {"通常のファイルではありません", "Not a regular file"},
    {"開いているファイルが多すぎます", "Too many open files"},
    {"ファイルを開けませんでした。", "Could not open the file."},
    {"ファイルの読み込みに失敗しました。", "Could not read the file."},
    {"ファイルの書き込みに失敗しました。", "Could not write the file."},
    {"ファイルを閉じられませんでした。", "Could not close the file."},

    // The settings (src/settings).
    {"設定ファイル %1 を読み込めないため、既定の設定を使います。",
     "Cannot read the settings file %1; using the default settings."},
    {"整数を入力してください。", "Enter a whole number."},
    {"0 から 1099511627776 までの整数を入力してください。",
     "Enter a whole number from 0 to 1099511627776."},
    {"1024 バイト以内で入力してください。", "Enter no more than 1024 bytes."},
    {"0 か 1 を指定してください。", "Give 0 or 1."},
    {"分割数は 0 (分割サイズで分割) から 2147483647 までの数で指定してください。",
     "Give a number of pieces from 0 (cut by the piece size) to 2147483647."},
    {"設定を保存できませんでした。", "The settings could not be saved."},
    {"NAME=VALUE の形で設定を指定してください。", "Give each setting as NAME=VALUE."},
    {"NAME=VALUE の形で指定してください: %1", "Expected NAME=VALUE: %1"},
    {"不明な設定名です: %1", "Unknown setting: %1"},
    {"error) 指定分割サイズが 0 Byte", "A piece size of 0 bytes cannot be used."},
    {"分割サイズを 1457664 Byteに指定します",
     "The piece size is set to 1457664 bytes (1.44MByte) instead."},
    {"最初の番号は 0 から 2147483647 までの数で指定してください。",
     "Give a first number from 0 to 2147483647."},
    {"回復用ファイルの数は 0 (作らない) から 999 までの数で指定してください。",
     "Give a number of recovery pieces from 0 (none) to 999."},
    {"%1 の値が正しくありません: %2", "invalid value for %1: %2"},

    // A failure on the terminal, after "zelto-cli: " (src/cli/failure_line.cpp).
    {"%1 を開けません", "cannot open %1"},
    {"%1 を作成できません", "cannot create %1"},
    {"%1 を読み込めません", "cannot read %1"},
    {"%1 に書き込めません", "cannot write %1"},
    {"%1 を閉じられません", "cannot close %1"},
    {"%1 を削除できません", "cannot remove %1"},

    // The progress window (src/progress, string 110).
    {"作業中・・・", "Working..."},

    // zelto-cli (src/cli).
    {"コマンドが指定されていません。", "missing command"},
    {"分割数 %1 が正しくありません。1 から 2147483647 までの数を指定してください。",
     "The number of pieces %1 is not valid. Give a number from 1 to 2147483647."},
    {"-b/--size と --parts は一緒に指定できません。",
     "-b/--size and --parts cannot be given together."},
    {"不明なコマンド %1 です。", "unknown command %1"},
    {"メモリが足りません。", "Out of memory."},
    {"処理を続けられません (%1)。", "Cannot continue (%1)."},
    {"標準出力に書き込めません。", "Cannot write to standard output."},
    {"中断しました。", "Interrupted."},
    {"詳しくは '%1 --help' を見てください。", "Try '%1 --help' for more information."},
    {"y (はい) か n (いいえ) で答えてください。", "Answer y (yes) or n (no)."},
    {"質問に答える端末がありません。すべての質問に「はい」と答えるには -y (--yes) を付けて"
     "ください。",
     "There is no terminal to answer the question. To answer yes to every question, add -y "
     "(--yes)."},
    {"質問への答えがないまま入力が終わりました。",
     "The input ended before the question was answered."},
    {"最初の番号 %1 が正しくありません。0 から 2147483647 までの数を指定してください。",
     "The first number %1 is not valid. Give a number from 0 to 2147483647."},
    {"不明なオプション %1 です。", "unrecognized option %1"},
    {"オプション %1 には値が必要です。", "option %1 requires an argument"},
    {"余分な引数 %1 があります。", "extra operand %1"},
    {"分割するファイルが指定されていません。", "No file to split was given."},
    {"復元リストファイルが指定されていません。", "No restore list was given."},
    {"settings show に余分な引数 %1 があります。", "Unexpected argument %1 to settings show."},
    {"settings のサブコマンド %1 は使えません (show か set)。",
     "settings has no subcommand %1 (use show or set)."},
    {"settings set には NAME=VALUE を 1 つ以上指定してください。",
     "settings set needs at least one NAME=VALUE."},
    {"--filter で渡した分割ファイルは残らないため、回復用ファイルは作れません。--recovery 0 "
     "を指定してください。",
     "Recovery files cannot be made with --filter: the pieces go to the command and are not kept. "
     "Give --recovery 0."},
    {"--filter にはコマンドを指定してください。", "--filter needs a command."},
    {"標準入力から作る断片の名前がフォルダを指しています。復元するファイルの名前を指定してください"
     "。",
     "The name given to the pieces of standard input is a folder's; give the name of the file "
     "they restore."},
    {"--stdout と --remove-pieces は一緒に指定できません。",
     "--stdout and --remove-pieces cannot be given together."},
    {"標準入力は大きさが分からないため、--parts では分割できません。-b/--size を指定してください。",
     "Standard input has no size to divide, so --parts cannot split it. Give -b/--size."},
    {"-d/--dest に指定した %1 はフォルダではありません。",
     "%1, given to -d/--dest, is not a folder."},
    {"分割サイズ %1 が正しくありません。1 から 1099511627776 までのバイト数 (K, M, G, T "
     "または KiB, MiB, GiB, TiB を付けると 1024 倍単位、KB, MB, GB, TB を付けると 1000 "
     "倍単位)、640KByte, 1.25MByte, 1.44MByte, 230MByte、または fat32, dvd, cd, mail "
     "を指定してください。",
     "The piece size %1 is not valid. Give a number of bytes from 1 to 1099511627776 (K, M, G, T "
     "or KiB, MiB, GiB, TiB multiply by 1024 each, KB, MB, GB, TB by 1000), 640KByte, "
     "1.25MByte, 1.44MByte or 230MByte, or fat32, dvd, cd or mail."},
    {"正常", "OK"},
    // The verify window (src/gui/verify_window.cpp) and its entry in the main dialog's menu.
    {"確認と修復(&V)...", "&Verify and Repair..."},
    {"確認する復元リストか最初の断片の名前を入力してください。",
     "Type the name of the restore list or the first piece to verify."},
    {"確認 - Zelto", "Verify - Zelto"},
    {"断片(&P):", "&Pieces:"},
    {"結果(&L):", "Resu&lts:"},
    {"名前", "Name"},
    {"状態", "State"},
    {"破損", "damaged"},
    {"なし", "missing"},
    {"未確認", "not checked"},
    {"修復(&R)", "&Repair"},
    {"閉じる(&C)", "&Close"},
    {"中止(&S)", "&Stop"},
    {"破損 (チェックサムが一致しません)", "damaged (checksum mismatch)"},
    {"ありません (または通常のファイルではありません)", "missing (or not a regular file)"},
    {"あり (内容は未確認)", "present (not checked)"},
    {"読み込めません", "unreadable"},
    {"(名前のない行)", "(a line without a name)"},
    {"断片 %1 個がすべてそろっています。", "All %1 pieces are there."},
    {"断片 1 個がすべてそろっています。", "The one piece is there."},
    {"断片 %1 個のうち %2 個がありません。", "Missing: %2 of %1 pieces."},
    {"断片 1 個のうち 1 個がありません。", "The one piece is missing."},
    {"断片 %1 個のうち なし %2 個、読み込めない %3 個。", "%1 pieces: %2 missing, %3 unreadable."},
    {"断片 1 個のうち なし %2 個、読み込めない %3 個。", "1 piece: %2 missing, %3 unreadable."},
    {"チェックサムファイル (%1) がないため、内容は確認できませんでした。",
     " The contents were not checked: there is no checksum file '%1'."},
    {"チェックサムファイル (%1) はありません。内容は回復用ファイルで確かめます。",
     " There is no checksum file '%1'; the recovery files check the contents:"},
    {"断片 %1 個はそれぞれチェックサムと一致しましたが、つなげたファイル全体は一致しません。",
     "Each of the %1 pieces matches its checksum, but the file they make does not match its "
     "own."},
    {"断片 1 個はそれぞれチェックサムと一致しましたが、つなげたファイル全体は一致しません。",
     "The one piece matches its checksum, but the file it makes does not match its own."},
    {"断片 %1 個すべてがチェックサムと一致しました。", "All %1 pieces match their checksums."},
    {"断片 1 個すべてがチェックサムと一致しました。", "The one piece matches its checksum."},
    {"断片 %1 個のうち 正常 %2 個、破損 %3 個、なし %4 個、読み込めない %5 個、内容未確認 %6 個。",
     "%1 pieces: %2 OK, %3 damaged, %4 missing, %5 unreadable, %6 not checked."},
    {"断片 1 個のうち 正常 %2 個、破損 %3 個、なし %4 個、読み込めない %5 個、内容未確認 %6 個。",
     "1 piece: %2 OK, %3 damaged, %4 missing, %5 unreadable, %6 not checked."},
    {"断片 %1 個のうち 正常 %2 個、破損 %3 個、なし %4 個。",
     "%1 pieces: %2 OK, %3 damaged, %4 missing."},
    {"断片 1 個のうち 正常 %2 個、破損 %3 個、なし %4 個。",
     "1 piece: %2 OK, %3 damaged, %4 missing."},
    {"断片 %1 個のうち 正常 %2 個、破損 %3 個、なし %4 個、内容未確認 %5 個 "
     "(チェックサムファイルに名前がありません)。",
     "%1 pieces: %2 OK, %3 damaged, %4 missing, %5 not checked (the checksum file does not "
     "name them)."},
    {"断片 1 個のうち 正常 %2 個、破損 %3 個、なし %4 個、内容未確認 %5 個 "
     "(チェックサムファイルに名前がありません)。",
     "1 piece: %2 OK, %3 damaged, %4 missing, %5 not checked (the checksum file does not "
     "name it)."},

    // zelto-cli --help and each command's --help (src/cli/usage_text.cpp).
    {"使い方: zelto-cli split [オプション] ファイル\n"
     "        zelto-cli restore [オプション] リスト.zlt | 最初の断片\n"
     "        zelto-cli verify [オプション] リスト.zlt | 最初の断片\n"
     "        zelto-cli repair [オプション] リスト.zlt | 最初の断片 | 名前.par2\n"
     "        zelto-cli settings [show | set 名前=値...]\n"
     "\n"
     "ファイルを番号付きの断片に分割し、復元用 Bat ファイル、復元リスト\n"
     "(.zlt)、チェックサムファイル (.sha256) と復元用 sh ファイル (.sh) を\n"
     "その横に作ります。restore は復元リストか最初の断片からファイルを元に\n"
     "戻し、verify は断片がそろっていて壊れていないかを、何も書かずに確かめ\n"
     "ます。repair は足りない断片と壊れた断片を回復用ファイル (.par2) から\n"
     "作り直します。保存された設定を使い、コマンドラインのオプションは\n"
     "その回だけ設定に優先します。\n"
     "\n"
     "  -h, --help     この説明を表示して終了します\n"
     "      --version  バージョンを表示して終了します\n"
     "\n"
     "各コマンドの説明: zelto-cli split --help など。\n"
     "\n"
     "終了ステータス:\n"
     "  0  成功\n"
     "  1  失敗または中止\n"
     "  2  使い方の誤り\n",
     "Usage: zelto-cli split [options] FILE\n"
     "       zelto-cli restore [options] LIST.zlt | FIRST-PIECE\n"
     "       zelto-cli verify [options] LIST.zlt | FIRST-PIECE\n"
     "       zelto-cli repair [options] LIST.zlt | FIRST-PIECE | NAME.par2\n"
     "       zelto-cli settings [show | set NAME=VALUE...]\n"
     "\n"
     "Cuts a file into numbered pieces and writes beside them a batch file, a\n"
     "restore list (.zlt), a checksum file (.sha256) and an sh joiner (.sh).\n"
     "restore puts the file back together from its restore list or its first\n"
     "piece; verify checks, writing nothing, that the pieces are all there and\n"
     "undamaged; repair rebuilds missing and damaged pieces from the recovery\n"
     "files (.par2). The stored settings are used; command-line options\n"
     "override them for one run.\n"
     "\n"
     "  -h, --help     display this help and exit\n"
     "      --version  output version information and exit\n"
     "\n"
     "Each command has its own help: zelto-cli split --help, and so on.\n"
     "\n"
     "Exit status:\n"
     "  0  success\n"
     "  1  failure, or stopped\n"
     "  2  usage error\n"},
    {"使い方: zelto-cli split [オプション] ファイル\n"
     "        zelto-cli split -b SIZE [オプション] - 名前\n"
     "\n"
     "ファイルを分割し、復元用 Bat ファイル、復元リスト (.zlt)、チェックサム\n"
     "ファイル (.sha256) と復元用 sh ファイル (.sh) を作ります。- と名前を\n"
     "指定すると標準入力を届いた順に分割し、名前のファイルのセットにします。\n"
     "\n"
     "  -b, --size SIZE   分割サイズ: バイト数 (K, M, G, KiB... は 1024 倍、\n"
     "                    KB, MB, GB... は 1000 倍単位)、640KByte, 1.25MByte,\n"
     "                    1.44MByte, 230MByte、または fat32, dvd, cd, mail\n"
     "      --parts N     分割数: 同じ大きさの N 個に分割する (最後だけ\n"
     "                    小さい)。-b と一緒には使えません。小さなファイルは\n"
     "                    N 個より少なくなります\n"
     "  -d, --dest DIR    分割先フォルダ (空なら分割元ファイルのフォルダ)\n"
     "      --first N     最初の番号 (0 以上)\n"
     "      --zero-pad    番号を 3 桁にそろえる (.000, .001, ...)\n"
     "      --no-zero-pad 番号をそのまま使う (.0, .1, ...)\n"
     "      --bat, --no-bat       復元用 Bat ファイルを作る / 作らない\n"
     "      --zlt, --no-zlt       復元リスト (.zlt) を作る / 作らない\n"
     "      --sha256, --no-sha256 チェックサムファイル (.sha256) を作る /\n"
     "                            作らない\n"
     "      --sh, --no-sh         復元用 sh ファイル (.sh) を作る / 作らない\n"
     "      --confirm, --no-confirm  開始前と断片ごとに確認する / しない\n"
     "      --recovery N  断片 N 個までを作り直せる回復用ファイル (PAR2 形式の\n"
     "                    .par2) を作る (0 なら作らない、断片の数より多ければ\n"
     "                    断片の数)\n"
     "      --filter=COMMAND  断片をファイルにせず COMMAND の標準入力に渡す\n"
     "                    (シェルで実行し、$FILE は断片の名前)\n"
     "  -y, --yes         すべての質問に「はい」と答える\n"
     "  -q, --quiet       進行状況バーを表示しない\n"
     "  -h, --help        この説明を表示して終了します\n"
     "      --version     バージョンを表示して終了します\n"
     "\n"
     "Ctrl-C を押すと、今の断片が終わったところで中止するかを尋ねます。\n"
     "もう一度押すと、それまでに書いた断片を残してすぐに終了します。\n"
     "\n"
     "終了ステータス:\n"
     "  0  分割と、作るように指定したファイルがすべてできた\n"
     "  1  どれかができなかったか、中止した\n"
     "  2  使い方の誤り\n",
     "Usage: zelto-cli split [options] FILE\n"
     "       zelto-cli split -b SIZE [options] - NAME\n"
     "\n"
     "Splits FILE and writes beside the pieces a batch file, a restore list\n"
     "(.zlt), a checksum file (.sha256) and an sh joiner (.sh). With - and a\n"
     "NAME it splits standard input as it arrives, into a set of the file NAME.\n"
     "\n"
     "  -b, --size SIZE   piece size: a number of bytes (K, M, G, KiB... multiply\n"
     "                    by 1024, KB, MB, GB... by 1000), 640KByte, 1.25MByte,\n"
     "                    1.44MByte, 230MByte, or fat32, dvd, cd, mail\n"
     "      --parts N     number of pieces: N pieces of the same size (the last\n"
     "                    smaller). Not with -b. A small file gets fewer than N\n"
     "  -d, --dest DIR    folder for the pieces (empty: the folder of FILE)\n"
     "      --first N     first number (0 or more)\n"
     "      --zero-pad    numbers with three digits (.000, .001, ...)\n"
     "      --no-zero-pad numbers as they are (.0, .1, ...)\n"
     "      --bat, --no-bat       write / do not write the batch file\n"
     "      --zlt, --no-zlt       write / do not write the restore list (.zlt)\n"
     "      --sha256, --no-sha256 write / do not write the checksum file\n"
     "                            (.sha256)\n"
     "      --sh, --no-sh         write / do not write the sh joiner (.sh)\n"
     "      --confirm, --no-confirm  ask / do not ask before starting and each\n"
     "                               piece\n"
     "      --recovery N  write recovery files (.par2, PAR2 format) that rebuild\n"
     "                    up to N pieces (0: none; more than the pieces: the\n"
     "                    number of pieces)\n"
     "      --filter=COMMAND  write each piece to COMMAND's standard input, not\n"
     "                    to a file (run by the shell, $FILE the piece's name)\n"
     "  -y, --yes         answer yes to every question\n"
     "  -q, --quiet       show no progress bar\n"
     "  -h, --help        display this help and exit\n"
     "      --version     output version information and exit\n"
     "\n"
     "Ctrl-C asks whether to stop once the current piece is done; a second\n"
     "Ctrl-C quits at once, keeping the pieces written so far.\n"
     "\n"
     "Exit status:\n"
     "  0  the pieces and every file asked for were written\n"
     "  1  one of them was not, or the split was stopped\n"
     "  2  usage error\n"},
    {"使い方: zelto-cli restore [オプション] リスト.zlt | 最初の断片\n"
     "\n"
     "復元リストに書かれた断片をつないで、ファイルを元に戻します。すべての\n"
     "断片があることを確かめてから始め、一時ファイルに書いて、最後まで\n"
     "書けたときだけ元のファイル名に置き換えます。チェックサムファイル\n"
     "(リスト名.sha256) が断片の横にあれば、断片と復元したファイルを照合\n"
     "します。断片が足りないか壊れていて、回復用ファイル (.par2) で作り直せる\n"
     "ときは、先に修復するかを尋ねます。\n"
     "\n"
     "リストの代わりに最初の断片 (NAME.001、NAME.000、NAME.0、split の xaa\n"
     "や x00) を渡すと、他のツールで分割したセットやリストのないセットを、\n"
     "横にある断片から見つけてつなぎます。横にある NAME.CRC、NAME.sfv、\n"
     "NAME.md5、NAME.sha256、SHA256SUMS、MD5SUMS で照合し、復元する\n"
     "ファイルの名前もそこから取ります (なければ NAME)。欠けた番号、通常の\n"
     "ファイルでない断片、最後以外で大きさの違う断片があれば、何も書かずに\n"
     "止まります。RAR と分割 ZIP の書庫は、それぞれのツールで展開して\n"
     "ください。\n"
     "\n"
     "  -d, --dest DIR    作業フォルダ: 断片を探し、ファイルを作るフォルダ\n"
     "                    (空なら復元リストのフォルダ。最初の断片からの復元\n"
     "                    ではファイルを作るフォルダで、断片は最初の断片の\n"
     "                    フォルダから探します)\n"
     "      --remove-pieces, --keep-pieces\n"
     "                    復元したファイルをチェックサムファイルで確かめ\n"
     "                    られたとき、断片と分割で作られた横のファイルを\n"
     "                    削除する / しない\n"
     "      --stdout      ファイルを作らず、復元したデータを標準出力に書く\n"
     "                    (断片ごとにチェックサムを確かめてから書きます)\n"
     "      --confirm, --no-confirm  開始前と断片ごとに確認する / しない\n"
     "  -y, --yes         すべての質問に「はい」と答える\n"
     "  -q, --quiet       進行状況バーを表示しない\n"
     "  -h, --help        この説明を表示して終了します\n"
     "      --version     バージョンを表示して終了します\n"
     "\n"
     "Ctrl-C を押すと、今の断片が終わったところで中止するかを尋ねます。\n"
     "もう一度押すと、すぐに終了します (作りかけのファイルは残しません)。\n"
     "\n"
     "終了ステータス:\n"
     "  0  ファイルを元に戻した\n"
     "  1  戻せなかったか、中止した\n"
     "  2  使い方の誤り\n",
     "Usage: zelto-cli restore [options] LIST.zlt | FIRST-PIECE\n"
     "\n"
     "Joins the pieces named in the restore list to put the file back together.\n"
     "Checks first that every piece is there, writes into a temporary file, and\n"
     "puts it in place under the file's name only once it is complete. With a\n"
     "checksum file (LIST.sha256) beside the pieces, the pieces and the restored\n"
     "file are checked against it. When a piece is missing or damaged and the\n"
     "recovery files (.par2) can rebuild it, asks first whether to repair.\n"
     "\n"
     "Given the first piece instead of a list (NAME.001, NAME.000, NAME.0,\n"
     "split's xaa or x00), it finds the other pieces beside it and joins sets\n"
     "cut by other tools, or sets whose list is missing. NAME.CRC, NAME.sfv,\n"
     "NAME.md5, NAME.sha256, SHA256SUMS and MD5SUMS beside them are checked,\n"
     "and give the restored file's name (else NAME). A missing number, a piece\n"
     "that is not a regular file, or pieces but the last of different sizes\n"
     "stop it before anything is written. Extract RAR and split ZIP archives\n"
     "with their own tools.\n"
     "\n"
     "  -d, --dest DIR    working folder: where the pieces are looked for and\n"
     "                    the file is made (empty: the folder of the restore\n"
     "                    list; from a first piece, where the file is made, the\n"
     "                    pieces being looked for beside the first one)\n"
     "      --remove-pieces, --keep-pieces\n"
     "                    remove / keep the pieces and the files the split\n"
     "                    wrote beside them, once a checksum file proved the\n"
     "                    restored file\n"
     "      --stdout      write the restored bytes to standard output, not to a\n"
     "                    file (each piece checked against its checksum first)\n"
     "      --confirm, --no-confirm  ask / do not ask before starting and each\n"
     "                               piece\n"
     "  -y, --yes         answer yes to every question\n"
     "  -q, --quiet       show no progress bar\n"
     "  -h, --help        display this help and exit\n"
     "      --version     output version information and exit\n"
     "\n"
     "Ctrl-C asks whether to stop once the current piece is done; a second\n"
     "Ctrl-C quits at once, leaving no unfinished file.\n"
     "\n"
     "Exit status:\n"
     "  0  the file was restored\n"
     "  1  it was not, or the restore was stopped\n"
     "  2  usage error\n"},
    {"使い方: zelto-cli verify [オプション] リスト.zlt | 最初の断片\n"
     "\n"
     "復元リストに書かれた断片がそろっているかを確かめます。何も書きません。\n"
     "チェックサムファイル (リスト名.sha256) が断片の横にあれば、断片ごとに\n"
     "照合します。断片ごとに 1 行と、最後にまとめの 1 行を表示します。\n"
     "回復用ファイル (.par2) があれば、作り直せるかどうかも表示します。\n"
     "最初の断片を渡すと、restore と同じように横にある断片とチェック\n"
     "ファイルを見つけて確かめます (-d は使いません)。\n"
     "\n"
     "  -d, --dest DIR    断片を探すフォルダ (空なら復元リストのフォルダ)\n"
     "  -y, --yes         すべての質問に「はい」と答える\n"
     "  -q, --quiet       進行状況バーを表示しない\n"
     "  -h, --help        この説明を表示して終了します\n"
     "      --version     バージョンを表示して終了します\n"
     "\n"
     "Ctrl-C を押すと、中止するかを尋ねます。もう一度押すと、すぐに終了します。\n"
     "\n"
     "終了ステータス:\n"
     "  0  すべての断片があり、チェックサムと一致する (チェックサムファイルが\n"
     "     ないときは、すべての断片がある)\n"
     "  1  足りない断片か壊れた断片がある、または中止した\n"
     "  2  使い方の誤り\n",
     "Usage: zelto-cli verify [options] LIST.zlt | FIRST-PIECE\n"
     "\n"
     "Checks that the pieces named in the restore list are all there. Writes\n"
     "nothing. With a checksum file (LIST.sha256) beside the pieces, each piece\n"
     "is checked against it. Prints one line per piece and a summary line last;\n"
     "with recovery files (.par2), also whether they can rebuild the set. Given\n"
     "the first piece instead, it finds the other pieces and the check files\n"
     "beside it as restore does (-d is not used).\n"
     "\n"
     "  -d, --dest DIR    folder to look for the pieces in (empty: the folder\n"
     "                    of the restore list)\n"
     "  -y, --yes         answer yes to every question\n"
     "  -q, --quiet       show no progress bar\n"
     "  -h, --help        display this help and exit\n"
     "      --version     output version information and exit\n"
     "\n"
     "Ctrl-C asks whether to stop; a second Ctrl-C quits at once.\n"
     "\n"
     "Exit status:\n"
     "  0  all pieces present and matching their checksums (without a checksum\n"
     "     file: all pieces present)\n"
     "  1  a piece missing or damaged, or the verify was stopped\n"
     "  2  usage error\n"},
    {"使い方: zelto-cli repair [オプション] リスト.zlt | 最初の断片 | 名前.par2\n"
     "\n"
     "足りない断片と壊れた断片を、断片の横にある回復用ファイル (名前.par2 と\n"
     "名前.vol*.par2、par2 などで作ったものも可) から作り直します。\n"
     "作り直した断片は一時ファイルに書き、回復用ファイルとチェックサム\n"
     "ファイル (名前.sha256) に照合してから元の名前に置き換えます。正常な\n"
     "断片には書き込みません。リストの代わりに最初の断片 (名前.0 など) か\n"
     "回復用ファイルそのもの (名前.par2) を渡すと、リストのないセットも\n"
     "修復します。\n"
     "\n"
     "  -d, --dest DIR    断片を探すフォルダ (空なら復元リストのフォルダ)\n"
     "  -y, --yes         すべての質問に「はい」と答える\n"
     "  -q, --quiet       進行状況バーを表示しない\n"
     "  -h, --help        この説明を表示して終了します\n"
     "      --version     バージョンを表示して終了します\n"
     "\n"
     "Ctrl-C を押すと、中止するかを尋ねます。もう一度押すと、すぐに終了します\n"
     "(どちらでも、置き換える前なら断片は元のままです)。\n"
     "\n"
     "終了ステータス:\n"
     "  0  修復後 (または元から) すべての断片がそろっている\n"
     "  1  修復できない (あと何個の回復用スライスが必要かを表示します)、\n"
     "     または中止した\n"
     "  2  使い方の誤り\n",
     "Usage: zelto-cli repair [options] LIST.zlt | FIRST-PIECE | NAME.par2\n"
     "\n"
     "Rebuilds missing and damaged pieces from the recovery files beside them\n"
     "(NAME.par2 and NAME.vol*.par2, also those made by par2 and other tools).\n"
     "Each rebuilt piece is written to a temporary file, checked against the\n"
     "recovery files and the checksum file (NAME.sha256), and only then renamed\n"
     "into place. Good pieces are never written. Given the first piece (NAME.0\n"
     "and so on) or the recovery file itself (NAME.par2) instead of a list, it\n"
     "repairs a set that has no list.\n"
     "\n"
     "  -d, --dest DIR    folder to look for the pieces in (empty: the folder\n"
     "                    of the restore list)\n"
     "  -y, --yes         answer yes to every question\n"
     "  -q, --quiet       show no progress bar\n"
     "  -h, --help        display this help and exit\n"
     "      --version     output version information and exit\n"
     "\n"
     "Ctrl-C asks whether to stop; a second Ctrl-C quits at once. Either way\n"
     "the pieces stay as they were unless the rebuilt ones are already in place.\n"
     "\n"
     "Exit status:\n"
     "  0  every piece there and whole afterwards (or already)\n"
     "  1  the set cannot be rebuilt (says how many more recovery slices are\n"
     "     needed), or the repair was stopped\n"
     "  2  usage error\n"},
    {"使い方: zelto-cli settings [show]\n"
     "        zelto-cli settings set 名前=値...\n"
     "\n"
     "show は次の実行で使われる設定を 1 行に 1 つずつ表示します。\n"
     "set は設定画面と同じ確認をして設定を保存します。\n"
     "名前は Cut.CutSize, Cut.CutPath, Paste.PastePath などです。\n"
     "\n"
     "  -h, --help        この説明を表示して終了します\n"
     "      --version     バージョンを表示して終了します\n"
     "\n"
     "終了ステータス:\n"
     "  0  表示した、または保存した\n"
     "  1  値が正しくないか、保存できなかった\n"
     "  2  使い方の誤り\n",
     "Usage: zelto-cli settings [show]\n"
     "       zelto-cli settings set NAME=VALUE...\n"
     "\n"
     "show prints the settings the next run uses, one per line.\n"
     "set checks the settings as the settings sheet does and stores them.\n"
     "NAMEs are Cut.CutSize, Cut.CutPath, Paste.PastePath and so on.\n"
     "\n"
     "  -h, --help        display this help and exit\n"
     "      --version     output version information and exit\n"
     "\n"
     "Exit status:\n"
     "  0  shown, or stored\n"
     "  1  a value was refused, or the settings could not be stored\n"
     "  2  usage error\n"},

    // A repair given a recovery file (src/app/verify_and_repair.cpp).
    {"この回復用ファイルのセットが見つかりません (横に復元リストも最初の断片もありません)。",
     "No set found for this recovery file (no restore list and no first piece beside it)."},

    // The recovery files (src/recovery, src/app/split_recovery.cpp,
    // src/restore/set_repair_step.cpp, zelto-cli's split, verify and repair).
    {"回復用ﾌｧｲﾙの作成に失敗しました。", "The recovery files could not be created."},
    {"回復用ファイルの数を断片の数 (%1 個) にしました。",
     "The number of recovery files was cut to the number of pieces (%1)."},
    {"回復用ファイルの数 %1 が正しくありません。0 (作らない) から 999 までの数を指定してください。",
     "The number of recovery files %1 is not valid. Give a number from 0 (none) to 999."},
    {"1 から 999 までの整数を入力してください。", "Enter a whole number from 1 to 999."},
    {"1 から 2147483647 までの整数を入力してください。",
     "Enter a whole number from 1 to 2147483647."},
    {"断片が32768個を超えるため、回復用ファイルは作れません。",
     "There are more than 32768 pieces, so no recovery files can be made for them."},
    {"回復用ファイルの作成中に断片が変更されました。",
     "A piece changed while the recovery files were being made."},
    {"断片が開けません。", "Cannot open a piece."},
    {"回復用ファイルに読める回復情報がありません。",
     "The recovery files contain no recovery data that can be read."},
    {"回復用ファイルが開けません。", "Cannot open the recovery file."},
    {"回復用ファイルの壊れた部分が多すぎるため、残りは読みませんでした。",
     "The recovery file is too damaged; the rest of it was not read."},
    {"回復用ファイルの入力ファイルまたはスライスの数が大きすぎます。",
     "The recovery files describe too many files or slices."},
    {"回復用ファイルのスライスサイズが正しくありません。",
     "The slice size of the recovery files is not valid."},
    {"回復用ファイルに入力ファイルの記述が欠けています。",
     "The recovery files lack the description of a file."},
    {"回復用ファイルが同じ名前の入力ファイルを二度記述しています。",
     "The recovery files describe one file name twice."},
    {"回復用ファイルでは修復できません (%1): 回復用データが裏付けない違いのある断片があります。",
     "The recovery files cannot rebuild the set (%1): a piece differs from them only where no "
     "recovery data bears on it (its length), so it is not replaced."},
    {"この組み合わせの回復用スライスでは修復できません。",
     "These recovery slices cannot rebuild the set."},
    {"修復したファイルがチェックサムと一致しません。何も変更していません。",
     "A rebuilt file does not match its checksum. Nothing was changed."},
    {"回復用ファイルはありません。", "There are no recovery files."},
    {"回復用ファイルは使えません: %1", "The recovery files cannot be used: %1"},
    {"回復用ファイルの記述とすべての断片が一致しました。",
     "Every piece matches the recovery files."},
    {"回復用ファイルは断片 %2 "
     "を記述していないため、確かめていません。ほかの断片は記述と一致しました。",
     "The recovery files do not describe the piece %2, so it was not checked. The other pieces "
     "match them."},
    {"回復用ファイルは断片 %1 個 (最初は %2) を記述していないため、確かめていません。ほかの断片は"
     "記述と一致しました。",
     "The recovery files do not describe %1 of the pieces (the first: %2), so they were not "
     "checked. The other pieces match them."},
    {"壊れているかない断片 %1 個、必要な回復用スライス %2 個、使える回復用スライス %3 個",
     "damaged or missing pieces: %1; recovery slices (blocks of recovery data) needed: %2, "
     "usable: %3"},
    {"回復用ファイルでは修復できません (%1): "
     "通常のファイルでないか、通常のファイル名でない断片があります。",
     "The recovery files cannot rebuild the set (%1): a piece is no regular file or has no "
     "plain file name."},
    {"回復用ファイルでは修復できません (%1)。あと %2 個の回復用スライスが必要です。",
     "The recovery files cannot rebuild the set (%1): %2 more recovery slices are needed."},
    {"回復用ファイルでは修復できません (%1)。あと 1 個の回復用スライスが必要です。",
     "The recovery files cannot rebuild the set (%1): 1 more recovery slice is needed."},
    {"回復用ファイルで修復できます (%1)。", "The recovery files can rebuild the set (%1)."},
    {"壊れているかない断片が %1 個あります。回復用ファイルで修復してから復元しますか?",
     "%1 pieces are damaged or missing. Rebuild them from the recovery files before the restore?"},
    {"壊れているかない断片が 1 個あります。回復用ファイルで修復してから復元しますか?",
     "1 piece is damaged or missing. Rebuild it from the recovery files before the restore?"},
    {"断片はすべてそろっています。修復の必要はありません。",
     "Every piece is there and OK; no repair is needed."},
    {"%1: 修復しました", "%1: rebuilt"},
    {"回復用ファイルを作成中", "Writing the recovery files"},
    {"回復用ファイルを読み込み中", "Reading the recovery files"},
    {"回復用ファイルを確認中", "Checking the recovery files"},
    {"断片を修復中", "Repairing the pieces"},
    {"断片を読み込み中", "Reading the pieces"},
    {"修復した断片を確認中", "Checking the rebuilt pieces"},
    {"修復後の断片を確認中", "Checking the pieces after the repair"},
    {"確認を中止してもよろしいですか?", "Stop the verify?"},
    {"修復を中止してもよろしいですか?", "Stop the repair?"},
    {"確認を中止しました。", "The verify was stopped."},
    {"修復を中止しました。断片はそのままで、何も書き込んでいません。",
     "The repair was stopped. The pieces are as they were; nothing was written."},
    {"断片は修復して置き換えましたが、修復後の確認を中止しました。",
     "The pieces were repaired and put in place, but the check after the repair was stopped."},
    {"回復用ファイルの作成を中止してもよろしいですか?", "Stop writing the recovery files?"},
    {"回復用ファイルの作成を中止しました。", "Writing the recovery files was stopped."},

    // The desktop program's windows (res/dialog*.json, res/strings.json, src/gui).
    {"ﾊﾞｰｼﾞｮﾝ情報 Zelto", "About Zelto"},
    {"ﾊﾞｰｼﾞｮﾝ情報(Zelto) (&A)...", "&About Zelto..."},
    {"Zelto 設定", "Zelto Settings"},
    {"中止", "Cancel"},
    {"参照(&B)", "&Browse..."},
    {"分割", "Split"},
    {"復元", "Restore"},
    {"分割(&S)", "&Split"},
    {"復元(&R)", "&Restore"},
    {"実行(&T)", "S&tart"},
    {"設定(&E)", "S&ettings"},
    {"入力ﾌｧｲﾙ名(&I)", "&Input file"},
    {"１ファイルごとに確認(&F)", "Con&firm each piece"},
    {"復元先(&W)", "&Working folder"},
    {"ｻｲｽﾞ指定(&C)", "&Custom"},
    {"分割数(&P)", "&Pieces"},
    {"復元後に分割ﾌｧｲﾙを削除(&M)", "Re&move the pieces afterwards"},
    {".000 から始める(&0)", "Start at .00&0"},
    {".001 から始める(&1)", "Start at .00&1"},
    {"0を付加しない(&L)", "No &leading zeros"},
    {"ﾊﾞｯﾁﾌｧｲﾙの作成(&T)", "Write ba&tch file"},
    {"復元用ﾌｧｲﾙの作成(&R)", "Write &restore list"},
    {"ﾁｪｯｸｻﾑﾌｧｲﾙの作成(&K)", "Write chec&ksum file"},
    {"復元用shﾌｧｲﾙの作成(&S)", "Write &sh joiner"},
    {"回復用ﾌｧｲﾙの作成(&V)", "Write reco&very files"},
    {"分割ｻｲｽﾞ", "Piece size"},
    {"拡張端子", "Extension"},
    {"分割先(&D)", "Fol&der"},
    {"分割先を指定してください。", "Choose the folder for the pieces"},
    {"復元先先を指定してください。", "Choose the working folder"},
    {"はい(&Y)", "&Yes"},
    {"いいえ(&N)", "&No"},
    {"キャンセル", "Cancel"},
    {"適用(&A)", "&Apply"},
    {"ヘルプ(&H)", "&Help"},
    {"Zelto ヘルプ", "Zelto Help"},
    {"ヘルプの項目 %1 はありません。", "There is no help topic %1."},
    {"All Files(*.*)|*.*|Zelto復元ﾌｧｲﾙ(*.zlt)|*.zlt|",
     "All files (*)|*.*|Zelto restore lists (*.zlt)|*.zlt|"},
    {"Zelto復元ﾌｧｲﾙ(*.zlt)|*.zlt|All Files(*.*)|*.*|",
     "Zelto restore lists (*.zlt)|*.zlt|All files (*)|*.*|"},
    {"メモリが不足しています。", "Out of memory."},
    {"処理を続けられませんでした: %1", "Cannot continue: %1"},
};

}  // namespace

// The table has internal linkage, so other files reach it through this function: the lookup in
// catalogue.cpp builds its index from it, besides the test. The table is constexpr and so is
// filled before any code runs, which makes a call from another file's static initialiser sound.
// The span and the views in it stay valid until the program ends, and the entries are read-only
// through it.
std::span<const CatalogueEntry> EnglishCatalogue() {
    // The span takes its length from the array's type, so a new entry needs no count to be
    // updated. Entries are handed out in the order they are written, which matters to the lookup
    // only if a key appears twice.
    return kEnglish;
}

}  // namespace zelto
