// untranslated file: the script's text, the same bytes in every language; it speaks the
// reader's language when it runs.
// The joiner script is plain POSIX sh and uses only POSIX utilities (cat, ls, mkdir, mv, rm,
// rmdir, dirname), so it runs under dash, busybox sh, bash and macOS's /bin/sh alike. Its text
// is fixed but for a few single-quoted literals: the names, the sizes and the hash.
#include "split/sh_joiner.h"

#include <algorithm>
#include <string_view>

#include "platform/control_bytes.h"

namespace zelto {

namespace {

// A single-quoted sh literal: nothing inside is special but the quote itself, which closes the
// literal, stands escaped, and opens a new one.
std::string ShQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// A name the script can carry: one bare name, on one line, that prints harmlessly. A slash
// would reach outside the folder; control characters would break the lines or drive the
// terminal when the messages show the name.
bool CarriesAsBareName(const std::string& name) {
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || IsControlByte(static_cast<unsigned char>(c));
    });
}

constexpr std::string_view kHeader =
    "#!/bin/sh\n"
    "# ----- Zelto 復元shファイル -----\n"
    "# このファイルと同じフォルダにある分割ファイルを順に結合して、元のファイルを復元します。\n"
    "#   sh このファイルの名前\n"
    "# すべての分割ファイルがそろい、分割したときの大きさであることを確かめてから結合し、\n"
    "# チェックサムが書かれていて sha256sum か shasum があれば、それも確かめてから\n"
    "# 元のファイルの名前に置きます。失敗したときは何も変えません。\n"
    "#\n"
    "# ----- Zelto restore script -----\n"
    "# Joins the pieces in this file's folder, in order, to restore the original file:\n"
    "#   sh NAME-OF-THIS-FILE\n"
    "# It checks that every piece is there with the size it had at the split, joins them, and,\n"
    "# when a checksum is written here and sha256sum or shasum is available, checks that too\n"
    "# before it puts the file under its name. A failure changes nothing.\n"
    "\n";

// The messages come in the reader's language: Japanese when the message locale is Japanese
// (LANGUAGE's first entry, else LC_ALL, LC_MESSAGES, LANG), English otherwise.
constexpr std::string_view kLanguage =
    "# 読む人のロケールが日本語なら日本語で、ほかは英語で知らせます。\n"
    "lang=${LANGUAGE%%:*}\n"
    "if [ -z \"$lang\" ]; then\n"
    "\tlang=${LC_ALL:-${LC_MESSAGES:-$LANG}}\n"
    "fi\n"
    "case $lang in\n"
    "ja | ja[_.@]*) ja=1 ;;\n"
    "*) ja= ;;\n"
    "esac\n"
    "\n";

// Used when a name cannot be carried: the script says so and changes nothing.
constexpr std::string_view kRefusal =
    "if [ -n \"$ja\" ]; then\n"
    "\tprintf '%s\\n' 'error) この組のファイル名はshファイルでは扱えません。' "
    "'error) Zelto で復元して下さい。' >&2\n"
    "else\n"
    "\tprintf '%s\\n' 'error) The names of this set cannot be carried by an sh script.' "
    "'error) Restore it with Zelto.' >&2\n"
    "fi\n"
    "exit 1\n";

// From here on the script reads only the literals above it.
constexpr std::string_view kFunctions = R"(
# 名前を分けたり展開したりせず、ls の大きさはバイト数のまま。
set -f
unset IFS BLOCK_SIZE LS_BLOCK_SIZE
work=
bad=0

# 作業用フォルダと、その中の結合途中のファイルを消します。
cleanup() {
	if [ -n "$work" ]; then
		rm -f -- "$work/part"
		rmdir -- "$work" 2>/dev/null
		work=
	fi
}

# 日本語と英語の組から、読む人の言語の方を said に置きます。
pick() {
	if [ -n "$ja" ]; then
		said=$1
	else
		said=$2
	fi
}

# 日本語と英語の組ごとに 1 行。
error() {
	while [ "$#" -ge 2 ]; do
		pick "$1" "$2"
		printf 'error) %s\n' "$said" >&2
		shift 2
	done
}

say() {
	pick "$1" "$2"
	printf '%s\n' "$said"
}

fail() {
	cleanup
	pick '--------------- エラー ---------------' '---------------- Error ----------------'
	printf '\n%s\n\n' "$said" >&2
	exit 1
}

trap 'cleanup; error "中断しました。" "Interrupted."; exit 1' HUP INT TERM

# ファイルのバイト数。ls -lnL の5番目の欄で、リンクはたどります（wc -c には
# ファイルを全部読むものがあります）。
size_of() {
	listing=$(ls -lnL -- "$1") || return 1
	set -- $listing
	printf '%s\n' "$5"
}

# 分割ファイルがない、通常のファイルでない、分割したときの大きさでない、のどれかなら
# 知らせて、結合を始めません。
check_piece() {
	if [ ! -e "./$1" ] && [ ! -L "./$1" ]; then
		error "$1 がありません。" "$1 is missing."
	elif [ ! -f "./$1" ]; then
		error "$1 は通常のファイルではありません。" "$1 is not a regular file."
	elif [ ! -r "./$1" ]; then
		error "$1 を読めません。" "Cannot read $1."
	elif ! actual=$(size_of "./$1"); then
		error "$1 を読めません。" "Cannot read $1."
	elif [ "$actual" != "$2" ]; then
		error "$1 の大きさが違います（$2 バイトのはずが $actual バイトです）。" \
			"$1 has the wrong size ($actual bytes instead of $2)."
	else
		return 0
	fi
	bad=1
}

join_piece() {
	if [ -n "$ja" ]; then
		printf ' %s .....復元中\n' "$1"
	else
		printf ' %s ..... joining\n' "$1"
	fi
	if ! cat -- "./$1" >> "$work/part"; then
		error "$1 を結合できませんでした。" "Could not join $1."
		fail
	fi
}

# このファイルのあるフォルダで働きます。点はフォルダ名の末尾の改行を守り、
# ./ は相対パスを CDPATH から、先頭の - を cd のオプションから守ります。
here=$(dirname -- "$0"; echo .)
here=${here%??}
case $here in
/*) ;;
*) here=./$here ;;
esac
if ! cd -P -- "$here"; then
	error "このファイルのあるフォルダに移れません。" "Cannot change to the folder of this script."
	fail
fi

pick '----- Zelto 復元shファイル -----' '----- Zelto restore script -----'
printf '\n%s\n\n' "$said"
)";

constexpr std::string_view kCheckAndJoin = R"(
if [ "$bad" != 0 ]; then
	error "ファイルが足りないか、大きさが違います。" "Pieces are missing or have the wrong size." \
		"すべてのファイルがあるか確認して,もう一度実行して下さい" \
		"Check that all the pieces are there, and run this again."
	fail
fi
# mv はフォルダの中へ移してしまうので、その名前のフォルダ（へのリンク）があれば止めます。
if [ -d "./$output" ]; then
	error "$output という名前のフォルダがあるため、復元できません。" \
		"Cannot restore: there is a folder named $output."
	fail
fi

# 結合は新しく作った専用のフォルダの中で行います（mkdir は同じ名前のものがあれば
# リンクでも失敗します）。ほかのものがその名前に入り込むことはありません。
n=0
until mkdir -m 700 -- "./.zelto-join-$$-$n" 2>/dev/null; do
	if [ ! -e "./.zelto-join-$$-$n" ] && [ ! -L "./.zelto-join-$$-$n" ]; then
		error "このフォルダに書き込めません。" "Cannot write in this folder."
		fail
	fi
	n=$((n + 1))
done
work=./.zelto-join-$$-$n
if ! : > "$work/part"; then
	error "$output を書き込めません。" "Cannot write $output."
	fail
fi
)";

constexpr std::string_view kVerifyAndPlace = R"(
if ! actual=$(size_of "$work/part") || [ "$actual" != "$output_size" ]; then
	error "$output の大きさが違います。結合中に分割ファイルが変わりました。" \
		"$output has the wrong size: a piece changed during the join."
	fail
fi

if [ -n "$output_sha256" ]; then
	if command -v sha256sum > /dev/null 2>&1; then
		digest=$(sha256sum < "$work/part") || digest=
	elif command -v shasum > /dev/null 2>&1; then
		digest=$(shasum -a 256 < "$work/part") || digest=
	else
		digest=none
	fi
	digest=${digest%% *}
	if [ "$digest" = none ]; then
		say 'sha256sum も shasum もないため、チェックサムは確かめていません。' \
			'The checksum was not checked: neither sha256sum nor shasum is available.'
	elif [ -z "$digest" ]; then
		error "$output のチェックサムを計算できませんでした。" \
			"Could not compute the checksum of $output."
		fail
	elif [ "$digest" != "$output_sha256" ]; then
		error "$output のチェックサムが一致しません。分割ファイルが壊れています。" \
			"The checksum of $output does not match: the pieces are damaged."
		fail
	else
		say 'チェックサムが一致しました。' 'The checksum matches.'
	fi
fi

if ! mv -f -- "$work/part" "./$output"; then
	error "$output を置けませんでした。" "Could not put $output in place."
	fail
fi
cleanup

if [ -n "$ja" ]; then
	printf '\n %sの復元に成功しました\n\n' "$output"
else
	printf '\n %s restored successfully\n\n' "$output"
fi
pick '---------------- 完了 ----------------' '---------------- Done -----------------'
printf '%s\n\n' "$said"
exit 0
)";

}  // namespace

std::string ShJoinerScript(const ShJoinerSet& set) {
    std::string script(kHeader);
    script += kLanguage;
    const bool carried =
        CarriesAsBareName(set.outputName) &&
        std::all_of(set.pieces.begin(), set.pieces.end(),
                    [](const ShJoinerPiece& piece) { return CarriesAsBareName(piece.name); });
    if (!carried) {
        return script + std::string(kRefusal);
    }

    std::int64_t total = 0;
    for (const ShJoinerPiece& piece : set.pieces) {
        total += piece.size;
    }
    script += "output=" + ShQuote(set.outputName) + "\n";
    script += "output_size=" + ShQuote(std::to_string(total)) + "\n";
    script += "output_sha256=" + ShQuote(set.sha256Hex.value_or("")) + "\n";
    script += kFunctions;
    for (const ShJoinerPiece& piece : set.pieces) {
        script +=
            "check_piece " + ShQuote(piece.name) + " " + ShQuote(std::to_string(piece.size)) + "\n";
    }
    script += kCheckAndJoin;
    for (const ShJoinerPiece& piece : set.pieces) {
        script += "join_piece " + ShQuote(piece.name) + "\n";
    }
    script += kVerifyAndPlace;
    return script;
}

}  // namespace zelto
