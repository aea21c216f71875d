#!/usr/bin/env bash
# Checks that the manual pages of zelto-cli, English and Japanese, name every command and option
# its --help screens show, and that the help screens of both languages show the same options.
# Usage: check_man_pages.sh ZELTO_CLI MAN_PAGE...
set -uo pipefail
cli=$1
shift
failures=0

# The options a help text shows: long ones, and short ones standing after a blank or a comma.
options_of() {
    grep -oE '(^|[[:space:],])--?[a-zA-Z][a-zA-Z0-9-]*' | sed -E 's/^[[:space:],]*//' | sort -u
}

# A man page as its reader sees the words: roff's escaped hyphens and font changes undone.
plain_page() {
    sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/\\\(em/-/g' "$1"
}

commands=(split restore verify repair settings)
for language in C ja; do
    if ! LANGUAGE=$language "$cli" --help >/dev/null; then
        echo "FAIL: zelto-cli --help exits non-zero (LANGUAGE=$language)"
        failures=$((failures + 1))
    fi
done

for page in "$@"; do
    text=$(plain_page "$page")
    for command in "${commands[@]}"; do
        if ! grep -qE "zelto-cli $command\b" <<<"$text"; then
            echo "FAIL: $page does not show the command '$command'"
            failures=$((failures + 1))
        fi
    done
done

for command in "" "${commands[@]}"; do
    english=$(LANGUAGE=C "$cli" $command --help | options_of)
    japanese=$(LANGUAGE=ja "$cli" $command --help | options_of)
    if [[ $english != "$japanese" ]]; then
        echo "FAIL: the help of 'zelto-cli $command' shows other options in Japanese:"
        diff <(echo "$english") <(echo "$japanese")
        failures=$((failures + 1))
    fi
    for page in "$@"; do
        text=$(plain_page "$page")
        while read -r option; do
            [[ -n $option ]] || continue
            if ! grep -qF -- "$option" <<<"$text"; then
                echo "FAIL: $page does not describe '$option' of 'zelto-cli $command'"
                failures=$((failures + 1))
            fi
        done <<<"$english"
    done
done

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "every command and option of the help is in ${#} manual pages"
