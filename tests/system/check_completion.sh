#!/usr/bin/env bash
# Checks the bash completion of zelto-cli the way bash calls it: COMP_WORDS and COMP_CWORD set as
# bash splits the line (a "=" is a word of its own), then the completion function.
# Usage: check_completion.sh COMPLETION_FILE ZELTO_CLI
set -uo pipefail
completion=$(realpath "$1")
cli=$(realpath "$2")

source /usr/share/bash-completion/bash_completion
source "$completion"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/sub dir" "$scratch/pieces"
touch "$scratch/a.zlt" "$scratch/B.ZLT" "$scratch/notes.txt"
cd "$scratch" || exit 1

# compopt only works while bash itself is completing; keep what was asked for instead.
compopt() { options_asked+=" $*"; }

# Completes LINE (the cursor at its end) and prints the candidates, one per line, sorted.
complete_line() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=()
    local word
    for word in $line; do
        # "Cut.CutSize=6" reaches the function as "Cut.CutSize" "=" "6".
        while [[ $word == *=* ]]; do
            [[ -n ${word%%=*} ]] && COMP_WORDS+=("${word%%=*}")
            COMP_WORDS+=("=")
            word=${word#*=}
        done
        [[ -n $word ]] && COMP_WORDS+=("$word")
    done
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    options_asked=
    _zelto_cli zelto-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort
}

status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# Line | every candidate, in sorted order, joined by blanks.
cases=(
    "zelto-cli |--help --version repair restore settings split verify"
    "zelto-cli s|settings split"
    "zelto-cli split --no-|--no-bat --no-confirm --no-sh --no-sha256 --no-zero-pad --no-zlt"
    "zelto-cli split --s|--sh --sha256 --size"
    "zelto-cli split -b |1.25MByte 1.44MByte 230MByte 640KByte cd dvd fat32 mail"
    "zelto-cli split --size 6|640KByte"
    "zelto-cli split --size=1.|1.25MByte 1.44MByte"
    "zelto-cli split -d |pieces sub dir"
    "zelto-cli split --dest=s|sub dir"
    "zelto-cli split --first |"
    "zelto-cli split --parts |"
    "zelto-cli split n|notes.txt"
    "zelto-cli restore |B.ZLT a.zlt notes.txt pieces sub dir"
    "zelto-cli restore -q |B.ZLT a.zlt notes.txt pieces sub dir"
    "zelto-cli restore --d|--dest"
    "zelto-cli restore -b |"
    "zelto-cli verify |B.ZLT a.zlt notes.txt pieces sub dir"
    "zelto-cli verify -d |pieces sub dir"
    "zelto-cli repair |B.ZLT a.zlt pieces sub dir"
    "zelto-cli split --recovery |"
    "zelto-cli settings set Cut.R|Cut.Recovery="
    "zelto-cli verify --|--dest --help --quiet --version --yes"
    "zelto-cli settings |--help --version -h set show"
    "zelto-cli settings show |"
    "zelto-cli settings set Cut.S|Cut.ShFile= Cut.SumFile="
    "zelto-cli settings set paste.|Paste.Message= Paste.PastePath= Paste.RemovePieces="
    "zelto-cli restore --r|--remove-pieces"
    "zelto-cli settings set Cut.CutSize=|1.25MByte 1.44MByte 230MByte 640KByte cd dvd fat32 mail"
    "zelto-cli settings set cut.cutsize=2|230MByte"
    "zelto-cli settings set Cut.BatFile=|0 1"
    "zelto-cli settings set Cut.ShFile=1 Paste.Message=|0 1"
    "zelto-cli settings set Paste.PastePath=p|pieces"
    "zelto-cli unknown |"
)
for entry in "${cases[@]}"; do
    line=${entry%%|*}
    expected=${entry#*|}
    got=$(complete_line "$line" | paste -sd ' ')
    [[ $got == "$expected" ]] || fail "'$line' gives '$got', not '$expected'"
done

# A setting name is completed with its "=" and no blank after it, so its value follows.
complete_line "zelto-cli settings set Cut.Z" >/dev/null
[[ $options_asked == *"-o nospace"* ]] || fail "setting names are followed by a blank"

# Everything the program itself offers is completed: the commands of its help, each command's
# options, and the names `settings show` prints.
main_help=$("$cli" --help)
for command in $(grep -o 'zelto-cli [a-z]*' <<<"$main_help" | cut -d' ' -f2 | sort -u); do
    complete_line "zelto-cli " | grep -qx -- "$command" || fail "command $command is not completed"
    [[ $command == settings ]] && continue
    offered=$(complete_line "zelto-cli $command -")
    for option in $("$cli" "$command" --help | grep -oE '(^|[ ,])--?[a-z][a-z0-9-]*' | tr -d ' ,'); do
        grep -qx -- "$option" <<<"$offered" || fail "$command: option $option is not completed"
    done
done
names=$(XDG_CONFIG_HOME=$scratch/config "$cli" settings show | cut -d= -f1)
[[ -n $names ]] || fail "settings show printed no names"
offered=$(complete_line "zelto-cli settings set ")
for name in $names; do
    grep -qx -- "$name=" <<<"$offered" || fail "setting $name is not completed"
done

exit $status
