// untranslated file: the script's text, the same bytes in every language; it speaks the
// reader's language when it runs.
// The joiner script is plain POSIX sh and uses only POSIX utilities (cat, ls, mkdir, mv, rm,
// rmdir, dirname, and awk when there is one), so it runs under dash, busybox sh, bash and
// macOS's /bin/sh alike. Its text is fixed but for a few single-quoted literals: the names, the
// sizes and the hash. A set whose pieces all check out costs a few processes and no loop of the
// shell's over them; only a set with a fault is gone through piece by piece, to name it.
#include "set/sh_joiner.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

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
    "# ----- Zelto sh joiner -----\n"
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
    "lang=${LANGUAGE-}\n"
    "lang=${lang%%:*}\n"
    "if [ -z \"$lang\" ]; then\n"
    "\tlang=${LC_ALL:-${LC_MESSAGES:-${LANG-}}}\n"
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
    "\tprintf '%s\\n' 'Error: this set has names the sh joiner cannot carry.' "
    "'Error: restore it with Zelto.' >&2\n"
    "fi\n"
    "exit 1\n";

// From here on the script reads only the literals above it.
constexpr std::string_view kFunctions = R"(
# 名前を分けたり展開したりせず、ls の大きさはバイト数のまま。
set -f
unset IFS BLOCK_SIZE LS_BLOCK_SIZE QUOTING_STYLE
work=
bad=0

# 作業用フォルダと、その中の結合途中のファイルを消します。
cleanup() {
	exec 3>&-
	if [ -n "$work" ]; then
		rm -f -- "$work/$output"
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
	pick 'error)' 'Error:'
	mark=$said
	while [ "$#" -ge 2 ]; do
		pick "$1" "$2"
		printf '%s %s\n' "$mark" "$said" >&2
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

trap 'cleanup; error "中断しました。" "interrupted; nothing was written."; exit 1' HUP INT TERM

# ファイルのバイト数。ls -lnL の5番目の欄で、リンクはたどります（wc -c には
# ファイルを全部読むものがあります）。
size_of() {
	entry=$(ls -lnL -- "$1") || return 1
	set -- $entry
	printf '%s\n' "$5"
}

# 一度の ls で、引数の分割ファイル（./名前）すべての一覧を $listing に入れます。
# ls は名前をバイト順に並べるので、引数もその順に書いてあります。最初の引数は、その順の
# 分割したときの大きさ（それぞれの後に空白）です。どれも読める通常のファイルで、一覧の
# 大きさがそのとおりなら whole=1 にして、1 つずつの確認を省きます（awk がなければ省きません）。
list_pieces() {
	want=$1
	shift
	listing=$(LC_ALL=C ls -lnLd -- "$@" 2>/dev/null)
	# 一覧はヒアドキュメントで awk に渡します。printf が組み込みでないシェル（posh、mksh）では、
	# 何千もの分割ファイルの一覧はコマンドの引数1つには長すぎます。
	sizes=$(awk '$1 !~ /^-/ { print "x"; exit } { printf "%s ", $5 }' 2>/dev/null <<EOF
$listing
EOF
)
	whole=
	if [ -n "$listing" ] && [ "$sizes" = "$want" ]; then
		whole=1
		for piece in "$@"; do
			if [ ! -r "$piece" ]; then
				whole=
				break
			fi
		done
	fi
}

field5() {
	actual=$5
}

# 分割ファイルがない、通常のファイルでない、読めない、分割したときの大きさでない、の
# どれかなら知らせて、結合を始めません。引数は名前、分割したときの大きさ、一覧の大きさ。
check_piece() {
	if [ ! -e "./$1" ] && [ ! -L "./$1" ]; then
		error "$1 がありません。" "$1 is missing."
	elif [ ! -f "./$1" ]; then
		error "$1 は通常のファイルではありません。" "$1 is not a regular file."
	elif [ ! -r "./$1" ] || [ -z "$3" ]; then
		error "$1 を読めません。" "cannot read $1."
	elif [ "$3" != "$2" ]; then
		error "$1 の大きさが違います（$2 バイトのはずが $3 バイトです）。" \
			"$1 has the wrong size ($3 bytes instead of $2)."
	else
		return 0
	fi
	bad=1
}

# 引数は list_pieces と同じ順の「./名前」と大きさの組。一覧の各行は名前で終わります
# （名前に / はないので、ほかの分割ファイルの行と取り違えることはありません）。
# 一覧に行のない分割ファイルは、ないか読めないものです。
check_pieces() {
	[ -z "$whole" ] || return 0
	IFS='
'
	for line in $listing; do
		unset IFS
		while [ $# -gt 0 ]; do
			case $line in
			*" $1") break ;;
			esac
			check_piece "${1#./}" "$2" ""
			shift 2
		done
		[ $# -gt 0 ] || break
		field5 $line
		check_piece "${1#./}" "$2" "$actual"
		shift 2
	done
	unset IFS
	while [ $# -gt 0 ]; do
		check_piece "${1#./}" "$2" ""
		shift 2
	done
}

# 引数の分割ファイル（./名前、結合する順）を一度の cat で結合します。
join_pieces() {
	for piece in "$@"; do
		if [ -n "$ja" ]; then
			printf ' %s .....復元中\n' "${piece#./}"
		else
			printf ' %s ..... joining\n' "${piece#./}"
		fi
	done
	if ! cat -- "$@" >&3; then
		error "$output を結合できませんでした。" "could not join the pieces into $output; nothing was written."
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
	error "このファイルのあるフォルダに移れません。" "cannot change to the folder of this script."
	fail
fi

pick '----- Zelto 復元shファイル -----' '----- Zelto sh joiner -----'
printf '\n%s\n\n' "$said"
)";

constexpr std::string_view kCheckAndJoin = R"(
if [ "$bad" != 0 ]; then
	error "ファイルが足りないか、大きさが違います。" \
		"pieces are missing, unreadable or of the wrong size; nothing was written." \
		"すべてのファイルがあるか確認して,もう一度実行して下さい" \
		"make sure every piece is there and readable, then run this again."
	fail
fi
# mv はフォルダの中へ移してしまうので、その名前のフォルダ（へのリンク）があれば止めます。
if [ -d "./$output" ]; then
	error "$output という名前のフォルダがあるため、復元できません。" \
		"cannot restore: there is a folder named $output."
	fail
fi

# 結合は新しく作った専用のフォルダの中で行います（mkdir は同じ名前のものがあれば
# リンクでも失敗します）。ほかのものがその名前に入り込むことはありません。
n=0
until mkdir -m 700 -- "./.zelto-join-$$-$n" 2>/dev/null; do
	if [ ! -e "./.zelto-join-$$-$n" ] && [ ! -L "./.zelto-join-$$-$n" ]; then
		error "このフォルダに書き込めません。" "cannot write in this folder."
		fail
	fi
	n=$((n + 1))
done
work=./.zelto-join-$$-$n
# 結合途中のファイルは出力の名前で作ります（置くときは、このフォルダへ移すだけです）。
# 3 番で開いたままにして、cat が順に続きを書きます（>> で開いた
# ファイルには、cat がカーネルの中で写すことができません）。command があると、開けな
# くてもシェルは終わらずに、ここで知らせます。
if ! : > "$work/$output" || ! command exec 3<> "$work/$output"; then
	error "$output を書き込めません。" "cannot write $output."
	fail
fi
)";

constexpr std::string_view kVerifyAndPlace = R"(
if ! actual=$(size_of "$work/$output") || [ "$actual" != "$output_size" ]; then
	error "$output の大きさが違います。結合中に分割ファイルが変わりました。" \
		"$output has the wrong size: a piece changed during the join. Nothing was written."
	fail
fi

if [ -n "$output_sha256" ]; then
	if command -v sha256sum > /dev/null 2>&1; then
		digest=$(sha256sum < "$work/$output") || digest=
	elif command -v shasum > /dev/null 2>&1; then
		digest=$(shasum -a 256 < "$work/$output") || digest=
	else
		digest=none
	fi
	digest=${digest%% *}
	if [ "$digest" = none ]; then
		say 'sha256sum も shasum もないため、チェックサムは確かめていません。' \
			'The checksum was not checked: neither sha256sum nor shasum is available.'
	elif [ -z "$digest" ]; then
		error "$output のチェックサムを計算できませんでした。" \
			"could not compute the checksum of $output; nothing was written."
		fail
	elif [ "$digest" != "$output_sha256" ]; then
		error "$output のチェックサムが一致しません。分割ファイルが壊れています。" \
			"the checksum of $output does not match: a piece is damaged. Nothing was written."
		if [ -n "$sums" ]; then
			error "何も書き込んでいません。壊れた分割ファイルは sha256sum -c $sums で確かめられます。" \
				"to find the damaged piece, run sha256sum -c $sums"
		fi
		fail
	else
		say 'チェックサムが一致しました。' 'The checksum matches.'
	fi
fi

exec 3>&-
# 「mv ファイル フォルダ」の形で、このフォルダへ移します。同じ名前のフォルダが確認の後に
# 作られていても、mv はファイルでフォルダを置き換えないので、その中へは入りません
# （「mv ファイル 名前」は、名前がフォルダならその中へ移してしまいます）。
if ! mv -f -- "$work/$output" .; then
	error "$output を置けませんでした。" "could not put $output in place."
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

// At most this many pieces, and names of at most this many bytes, to one ls or cat.
constexpr std::size_t kBatchPieces = 4096;
constexpr std::size_t kBatchNameBytes = std::size_t{64} * 1024;

// The pieces in join order, cut into runs that one command line carries: [first, end) each.
std::vector<std::pair<std::size_t, std::size_t>> Batches(const ShJoinerSet& set) {
    std::vector<std::pair<std::size_t, std::size_t>> batches;
    std::size_t start = 0, bytes = 0;
    const std::size_t count = set.Count();
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t size = set.At(k).name.size() + 8;  // "./", the quotes, the blank
        if (k > start && (k - start == kBatchPieces || bytes + size > kBatchNameBytes)) {
            batches.emplace_back(start, k);
            start = k;
            bytes = 0;
        }
        bytes += size;
    }
    if (start < count) {
        batches.emplace_back(start, count);
    }
    return batches;
}

}  // namespace

void WriteShJoinerScript(const ShJoinerSet& set,
                         const std::function<void(std::string_view)>& write) {
    write(kHeader);
    write(kLanguage);
    const std::size_t count = set.Count();
    bool carried = CarriesAsBareName(set.outputName) &&
                   (set.sumFileName.empty() || CarriesAsBareName(set.sumFileName));
    std::int64_t total = 0;
    for (std::size_t k = 0; carried && k < count; ++k) {
        const ShJoinerPiece piece = set.At(k);
        carried = CarriesAsBareName(piece.name);
        total += piece.size;
    }
    if (!carried) {
        write(kRefusal);
        return;
    }

    write("output=" + ShQuote(set.outputName) + "\n");
    write("output_size=" + ShQuote(std::to_string(total)) + "\n");
    write("output_sha256=" + ShQuote(set.sha256Hex.value_or("")) + "\n");
    write("sums=" + ShQuote(set.sha256Hex ? set.sumFileName : "") + "\n");
    write(kFunctions);
    // The pieces go to ls and cat a batch at a time: a few processes for the whole set, and
    // each command line far below any system's limit on the size of its arguments. A batch's
    // lines are handed over as they are made, so the text is never held whole.
    const auto batches = Batches(set);
    for (const auto& [first, end] : batches) {
        std::vector<ShJoinerPiece> sorted;
        for (std::size_t k = first; k < end; ++k) {
            sorted.push_back(set.At(k));
        }
        // Byte order, as ls lists its operands in the C locale.
        std::sort(sorted.begin(), sorted.end(),
                  [](const ShJoinerPiece& a, const ShJoinerPiece& b) { return a.name < b.name; });
        std::string sizes, names, check = "check_pieces";
        for (const ShJoinerPiece& piece : sorted) {
            sizes += std::to_string(piece.size) + " ";
            names += " " + ShQuote("./" + piece.name);
            check += " " + ShQuote("./" + piece.name) + " " + ShQuote(std::to_string(piece.size));
        }
        write(std::string("list_pieces ")
                  .append(ShQuote(sizes))
                  .append(names)
                  .append("\n")
                  .append(check)
                  .append("\n"));
    }
    write(kCheckAndJoin);
    for (const auto& [first, end] : batches) {
        std::string join = "join_pieces";
        for (std::size_t k = first; k < end; ++k) {
            join += " " + ShQuote("./" + set.At(k).name);
        }
        write(join + "\n");
    }
    write(kVerifyAndPlace);
}

std::string ShJoinerScript(const ShJoinerSet& set) {
    std::string script;
    WriteShJoinerScript(set, [&](std::string_view text) { script += text; });
    return script;
}

}  // namespace zelto
