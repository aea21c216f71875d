/*
 * Holds the help pages of zelto-cli as constant texts, one for the program as a whole and one for
 * a command apiece, ready to be printed as they stand. The wording repeats rules that other code
 * carries out, such as exit statuses, option names and defaults, so a change there has to be made
 * here by hand too. The include matters for linkage: a const object at namespace scope is private
 * to its source file unless an extern declaration comes first, and without the header's
 * declarations other files could not link to these texts.
 */
#include "cli/usage_text.h"

namespace zelto::cli {

// Adjacent literals join into one string with nothing between them, so a line of output ends just
// where a \n is written. Scripts may depend on the three exit statuses named at the end.
const char* const kMainHelp =
    "使い方: zelto-cli split [オプション] ファイル\n"
    "        zelto-cli restore [オプション] リスト.zlt\n"
    "        zelto-cli verify [オプション] リスト.zlt\n"
    "        zelto-cli settings [show | set 名前=値...]\n"
    "\n"
    "ファイルを番号付きの断片に分割し、復元用 Bat ファイル、復元リスト (.zlt)、\n"
    "チェックサムファイル (.sha256) と復元用 sh ファイル (.sh) をその横に作ります。\n"
    "restore は復元リストからファイルを元に戻し、verify は断片がそろっていて\n"
    "壊れていないかを、何も書かずに確かめます。\n"
    "保存された設定を使い、コマンドラインのオプションはその回だけ設定に優先します。\n"
    "\n"
    "  --help       この説明を表示して終了します\n"
    "  --version    バージョンを表示して終了します\n"
    "\n"
    "各コマンドの説明: zelto-cli split --help など。\n"
    "終了ステータス: 0 成功、1 失敗または中止、2 使い方の誤り。\n";

// Options line up by screen columns, where a Japanese character takes two, so realign by eye in a
// terminal and not by counting characters. K, M and G step by 1024: 2K stands for 2048 bytes.
const char* const kSplitHelp =
    "使い方: zelto-cli split [オプション] ファイル\n"
    "\n"
    "ファイルを分割し、復元用 Bat ファイル、復元リスト (.zlt)、チェックサムファイル\n"
    "(.sha256) と復元用 sh ファイル (.sh) を作ります。\n"
    "\n"
    "  -b, --size SIZE   分割サイズ: バイト数 (K, M, G を付けると 1024 倍単位)、または\n"
    "                    640KByte, 1.25MByte, 1.44MByte, 230MByte\n"
    "  -d, --dest DIR    分割先フォルダ (空なら分割元ファイルのフォルダ)\n"
    "      --first N     最初の番号 (0 以上)\n"
    "      --zero-pad    番号を 3 桁にそろえる (.000, .001, ...)\n"
    "      --no-zero-pad 番号をそのまま使う (.0, .1, ...)\n"
    "      --bat, --no-bat       復元用 Bat ファイルを作る / 作らない\n"
    "      --zlt, --no-zlt       復元リスト (.zlt) を作る / 作らない\n"
    "      --sha256, --no-sha256 チェックサムファイル (.sha256) を作る / 作らない\n"
    "      --sh, --no-sh         復元用 sh ファイル (.sh) を作る / 作らない\n"
    "      --confirm, --no-confirm  開始前と断片ごとに確認する / しない\n"
    "  -y, --yes         すべての質問に「はい」と答える\n"
    "  -q, --quiet       進行状況バーを表示しない\n"
    "      --help        この説明を表示して終了します\n"
    "      --version     バージョンを表示して終了します\n"
    "\n"
    "Ctrl-C は中止ボタンと同じで、断片の区切りで中止を確かめます。\n"
    "もう一度押すと、その場で終了します (書いたファイルは残ります)。\n";

// Promises that the target name is replaced after a complete write and not before; keep that in
// step with the restore job.
const char* const kRestoreHelp =
    "使い方: zelto-cli restore [オプション] リスト.zlt\n"
    "\n"
    "復元リストに書かれた断片をつないで、ファイルを元に戻します。\n"
    "すべての断片があることを確かめてから始め、一時ファイルに書いて、\n"
    "最後まで書けたときだけ元のファイル名に置き換えます。チェックサムファイル\n"
    "(リスト名.sha256) が断片の横にあれば、断片と復元したファイルを照合します。\n"
    "\n"
    "  -d, --dest DIR    作業フォルダ: 断片を探し、ファイルを作るフォルダ\n"
    "                    (空なら復元リストのフォルダ)\n"
    "      --confirm, --no-confirm  開始前と断片ごとに確認する / しない\n"
    "  -y, --yes         すべての質問に「はい」と答える\n"
    "  -q, --quiet       進行状況バーを表示しない\n"
    "      --help        この説明を表示して終了します\n";

// Status 0 has two meanings here: with a checksum file the pieces matched, without one they are
// merely all present.
const char* const kVerifyHelp =
    "使い方: zelto-cli verify [オプション] リスト.zlt\n"
    "\n"
    "復元リストに書かれた断片がそろっているかを確かめます。何も書きません。\n"
    "チェックサムファイル (リスト名.sha256) が断片の横にあれば、断片ごとに照合します。\n"
    "断片ごとに 1 行 (正常、破損、ありません) と、最後にまとめの 1 行を表示します。\n"
    "\n"
    "  -d, --dest DIR    断片を探すフォルダ (空なら復元リストのフォルダ)\n"
    "      --help        この説明を表示して終了します\n"
    "      --version     バージョンを表示して終了します\n"
    "\n"
    "終了ステータス: 0 すべての断片があり、チェックサムと一致 (チェックサムファイルが\n"
    "ないときは、すべての断片がある)、1 足りない断片か壊れた断片がある、2 使い方の誤り。\n";

// Names are written as section, dot, key, and one set command accepts several pairs.
const char* const kSettingsHelp =
    "使い方: zelto-cli settings [show]\n"
    "        zelto-cli settings set 名前=値...\n"
    "\n"
    "show は次の実行で使われる設定を 1 行に 1 つずつ表示します。\n"
    "set は設定画面と同じ確認をして設定を保存します。\n"
    "名前は Cut.CutSize, Cut.CutPath, Paste.PastePath などです。\n";

}  // namespace zelto::cli
