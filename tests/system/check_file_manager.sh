#!/usr/bin/env bash
# Checks the file manager actions as installed under PREFIX: the Dolphin service menus through
# desktop-file-validate, the Nemo actions' keys, and the Nautilus extension run against a
# stand-in of nautilus-python, in both languages.
# Usage: check_file_manager.sh PREFIX
set -euo pipefail
prefix=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() {
  echo "check_file_manager: $*" >&2
  status=1
}

# key FILE KEY: the value of KEY in FILE (first occurrence).
key() {
  sed -n "s/^$2=//p" "$1" | head -n 1
}

expect_action() {  # FILE NAME NAME_JA EXEC
  [[ $(key "$1" Name) == "$2" ]] || fail "$1: Name is not '$2'"
  [[ $(key "$1" 'Name\[ja\]') == "$3" ]] || fail "$1: Name[ja] is not '$3'"
  [[ $(key "$1" Exec) == "$4" ]] || fail "$1: Exec is not '$4'"
}

# Dolphin: KDE's service menus are desktop entries of type Service, which desktop-file-validate
# knows nothing of; the same file as an application (with KDE's all/allfiles as a plain type)
# must pass it, so its syntax, its actions and its translations are sound.
menus=$prefix/share/kio/servicemenus
for mode in split restore verify; do
  menu=$menus/zelto-$mode.desktop
  [[ -s $menu ]] || { fail "missing: $menu"; continue; }
  grep -qx 'Type=Service' "$menu" || fail "$menu: not a service menu"
  sed -e 's/^Type=Service$/Type=Application/' -e 's|all/allfiles|application/octet-stream|' \
    -e '/^X-KDE-ServiceTypes=/d' -e "/^Type=/a Exec=zelto --$mode %f" \
    "$menu" >"$scratch/zelto-$mode.desktop"
  desktop-file-validate "$scratch/zelto-$mode.desktop" || fail "$menu does not validate"
done
sed -n '/^\[Desktop Action split\]/,$p' "$menus/zelto-split.desktop" >"$scratch/split-action"
expect_action "$scratch/split-action" 'Split with Zelto' 'Zeltoで分割' 'zelto --split %f'
grep -qx 'MimeType=all/allfiles;' "$menus/zelto-split.desktop" || fail "split menu: not on every file"
sed -n '/^\[Desktop Action restore\]/,$p' "$menus/zelto-restore.desktop" >"$scratch/restore-action"
expect_action "$scratch/restore-action" 'Restore with Zelto' 'Zeltoで復元' 'zelto --restore %f'
grep -qx 'MimeType=application/x-zelto-restore-list;' "$menus/zelto-restore.desktop" ||
  fail "restore menu: not on restore lists"
sed -n '/^\[Desktop Action verify\]/,$p' "$menus/zelto-verify.desktop" >"$scratch/verify-action"
expect_action "$scratch/verify-action" 'Verify with Zelto' 'Zeltoで確認' 'zelto --verify %f'
grep -qx 'MimeType=application/x-zelto-restore-list;' "$menus/zelto-verify.desktop" ||
  fail "verify menu: not on restore lists"

# Nemo: one action per mode, on one selected file.
actions=$prefix/share/nemo/actions
expect_action "$actions/zelto-split.nemo_action" 'Split with Zelto' 'Zeltoで分割' 'zelto --split %U'
expect_action "$actions/zelto-restore.nemo_action" 'Restore with Zelto' 'Zeltoで復元' \
  'zelto --restore %U'
expect_action "$actions/zelto-verify.nemo_action" 'Verify with Zelto' 'Zeltoで確認' \
  'zelto --verify %U'
for action in "$actions"/zelto-*.nemo_action; do
  [[ $(head -n 1 "$action") == '[Nemo Action]' ]] || fail "$action: no [Nemo Action] group"
  [[ $(key "$action" Selection) == s ]] || fail "$action: not for one file"
  [[ $(key "$action" Quote) == double ]] || fail "$action: the path is not quoted"
done
[[ $(key "$actions/zelto-split.nemo_action" Extensions) == 'nodirs;' ]] || fail "split: not on files"
[[ $(key "$actions/zelto-restore.nemo_action" Extensions) == 'zlt;' ]] || fail "restore: not on .zlt"
[[ $(key "$actions/zelto-verify.nemo_action" Extensions) == 'zlt;' ]] || fail "verify: not on .zlt"

# Nautilus: the extension against a stand-in of gi.repository, as nautilus-python loads it.
extension=$prefix/share/nautilus-python/extensions/zelto-nautilus.py
mkdir -p "$scratch/gi"
cat >"$scratch/gi/__init__.py" <<'PY'
PY
cat >"$scratch/gi/repository.py" <<'PY'
class GObject:
    class GObject:
        pass


class Nautilus:
    class MenuProvider:
        pass

    class MenuItem:
        def __init__(self, name, label, icon):
            self.name, self.label, self.icon, self.handlers = name, label, icon, []

        def connect(self, signal, handler):
            self.handlers.append((signal, handler))
PY
PYTHONPATH=$scratch PYTHONDONTWRITEBYTECODE=1 python3 - "$extension" <<'PY' || fail "the Nautilus extension"
import importlib.util, os, subprocess, sys

spec = importlib.util.spec_from_file_location("zelto_nautilus", sys.argv[1])
extension = importlib.util.module_from_spec(spec)
spec.loader.exec_module(extension)
started = []
subprocess.Popen = lambda argv, **_: started.append(argv)


class Location:
    def __init__(self, path):
        self.path = path

    def get_path(self):
        return self.path


class File:
    def __init__(self, path, folder=False):
        self.path, self.folder = path, folder

    def get_location(self):
        return Location(self.path)

    def is_directory(self):
        return self.folder


provider = extension.ZeltoMenuProvider()
cases = [
    ({"LANGUAGE": "", "LANG": "en_US.UTF-8"}, File("/w/a b.iso"), ["Split with Zelto"]),
    ({"LANG": "C"}, File("/w/R.ZLT"),
     ["Split with Zelto", "Restore with Zelto", "Verify with Zelto"]),
    ({"LANG": "ja_JP.UTF-8"}, File("/w/R.zlt"), ["Zeltoで分割", "Zeltoで復元", "Zeltoで確認"]),
    ({"LANGUAGE": "en:ja", "LANG": "ja_JP.UTF-8"}, File("/w/x"), ["Split with Zelto"]),
    ({"LC_ALL": "ja_JP.UTF-8", "LANG": "C"}, File("/w/x"), ["Zeltoで分割"]),
    ({"LANG": "C"}, File("/w/folder", folder=True), []),
]
for environ, chosen, labels in cases:
    os.environ.clear()
    os.environ.update(environ)
    for args in ([chosen],), (None, [chosen]):  # Nautilus 43+, and earlier with a window
        items = provider.get_file_items(*args)
        assert [item.label for item in items] == labels, (environ, chosen.path, labels)
assert provider.get_file_items([File("/w/a"), File("/w/b")]) == []
os.environ.clear()
items = provider.get_file_items([File("/w/R.zlt")])
for item in items:
    (signal, handler), = item.handlers
    assert signal == "activate"
    handler(item)
assert started == [["zelto", "--split", "/w/R.zlt"], ["zelto", "--restore", "/w/R.zlt"],
                   ["zelto", "--verify", "/w/R.zlt"]], started
PY
# Thunar: the one-step installer of its custom actions, in a home of its own: a fresh uca.xml,
# then a second run that adds nothing, then a uca.xml with another action, which is kept, and
# an older installer's (split and restore only), which gains verify alone.
thunar_home=$scratch/thunar-home
installer=$prefix/share/zelto/zelto-thunar-actions
[[ -x $installer ]] || fail "missing: $installer"
HOME=$thunar_home XDG_CONFIG_HOME= "$installer" >/dev/null || fail "the Thunar installer failed"
uca=$thunar_home/.config/Thunar/uca.xml
cp "$uca" "$scratch/uca-first"
HOME=$thunar_home XDG_CONFIG_HOME= "$installer" >/dev/null || fail "a second run failed"
cmp -s "$uca" "$scratch/uca-first" || fail "a second run changed uca.xml"
mkdir -p "$scratch/other/Thunar"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<actions>\n<action><unique-id>mine</unique-id><name>Mine</name><command>mine %%f</command></action>\n</actions>\n' \
  >"$scratch/other/Thunar/uca.xml"
XDG_CONFIG_HOME=$scratch/other "$installer" >/dev/null || fail "the installer beside another action"
mkdir -p "$scratch/older/Thunar"
grep -v -e 'zelto-verify' "$uca" | python3 -c '
import re, sys
text = sys.stdin.read()
sys.stdout.write(re.sub(r"<action>(?:(?!</action>).)*Verify with Zelto(?:(?!</action>).)*</action>\n", "", text, flags=re.S))
' >"$scratch/older/Thunar/uca.xml"
XDG_CONFIG_HOME=$scratch/older "$installer" >/dev/null || fail "the installer over an older uca.xml"
# A uca.xml that is a link into a folder of dotfiles, of mode 600: the actions go into the file
# it leads to, which keeps its mode, and the link stays (it was replaced by a file of mode 644).
mkdir -p "$scratch/linked/Thunar" "$scratch/dotfiles"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<actions>\n<action><unique-id>mine</unique-id><name>Mine</name><command>mine %%f</command></action>\n</actions>\n' \
  >"$scratch/dotfiles/uca.xml"
chmod 600 "$scratch/dotfiles/uca.xml"
ln -s "$scratch/dotfiles/uca.xml" "$scratch/linked/Thunar/uca.xml"
XDG_CONFIG_HOME=$scratch/linked "$installer" >/dev/null || fail "the installer over a linked uca.xml"
[[ -L $scratch/linked/Thunar/uca.xml ]] || fail "the linked uca.xml is no longer a link"
[[ $(stat -c %a "$scratch/dotfiles/uca.xml") == 600 ]] || fail "uca.xml lost its mode"
cmp -s "$scratch/dotfiles/uca.xml" "$scratch/other/Thunar/uca.xml" ||
  fail "the linked uca.xml did not get the actions: $(cat "$scratch/dotfiles/uca.xml")"
# A uca.xml that is no file is refused and left as it is: a folder, a FIFO, a link to a device.
for kind in folder fifo device; do
  mkdir -p "$scratch/nofile-$kind/Thunar"
  target=$scratch/nofile-$kind/Thunar/uca.xml
  case $kind in
    folder) mkdir "$target" ;;
    fifo) mkfifo "$target" ;;
    device) ln -s /dev/null "$target" ;;
  esac
  before=$(ls -lA "$scratch/nofile-$kind/Thunar")
  if XDG_CONFIG_HOME=$scratch/nofile-$kind timeout 60 "$installer" >/dev/null 2>&1; then
    fail "the installer took a uca.xml that is a $kind"
  fi
  [[ $(ls -lA "$scratch/nofile-$kind/Thunar") == "$before" ]] ||
    fail "the installer changed a uca.xml that is a $kind: $(ls -lA "$scratch/nofile-$kind/Thunar")"
done
python3 - "$uca" "$scratch/other/Thunar/uca.xml" "$scratch/older/Thunar/uca.xml" <<'PY' || fail "Thunar's uca.xml"
import sys
import xml.etree.ElementTree as ET

ours = ["zelto-split", "zelto-restore", "zelto-verify"]
for path, ids in ((sys.argv[1], ours), (sys.argv[2], ["mine"] + ours), (sys.argv[3], ours)):
    actions = ET.parse(path).getroot()
    assert actions.tag == "actions", path
    assert [a.findtext("unique-id") for a in actions] == ids, (path, ids)
    for action in actions:
        if action.findtext("unique-id", "").startswith("zelto-"):
            names = {n.get("{http://www.w3.org/XML/1998/namespace}lang"): n.text
                     for n in action.findall("name")}
            assert names[None] in ("Split with Zelto", "Restore with Zelto",
                                   "Verify with Zelto"), names
            assert names["ja"] in ("Zeltoで分割", "Zeltoで復元", "Zeltoで確認"), names
PY

# The Exec lines of all four with hostile names, each file manager's way of putting the path
# in and splitting the line into arguments: Dolphin quotes %f as KShell::quoteArg does and
# Thunar as g_shell_quote does (single quotes, ' as '\''); Nemo puts %U, the file's URI,
# between the double quotes of Quote=double; the line is then split as g_shell_parse_argv (and
# KShell::splitArgs) split it, by the rules of sh. Nautilus's extension passes a list.
python3 - "$menus" "$actions" "$uca" <<'PY' || fail "an Exec line does not pass a name whole"
import configparser, shlex, sys, urllib.parse
import xml.etree.ElementTree as ET

menus, actions, uca = sys.argv[1:4]
names = ["/w/it's.iso", '/w/say "hi".iso', "/w/$HOME.iso", "/w/-lead", "/w/back\\slash",
         "/w/two  spaces", "/w/end\\", "/w/`date`;$(id)&|<>*?.zlt", "/w/日本語 名.zlt"]

def read(path, group):
    parser = configparser.RawConfigParser(strict=False, interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser[group]

def uri(path):  # as GLib's g_filename_to_uri escapes a path
    return "file://" + urllib.parse.quote(path, safe="/!$&'()*+,;=:@-._~")

def check(manager, mode, line, path, argv):
    assert argv[:2] == ["zelto", "--" + mode], (manager, line, argv)
    given = argv[2:]
    if len(given) == 1 and given[0].startswith("file:///"):  # as the program reads a URI
        given = [urllib.parse.unquote(given[0][len("file://"):])]
    assert given == [path], (manager, path, line, argv)

for mode in ("split", "restore", "verify"):
    dolphin = read(f"{menus}/zelto-{mode}.desktop", f"Desktop Action {mode}")["Exec"]
    nemo = read(f"{actions}/zelto-{mode}.nemo_action", "Nemo Action")
    assert nemo["Quote"] == "double"
    thunar = [a.findtext("command") for a in ET.parse(uca).getroot()
              if a.findtext("unique-id") == f"zelto-{mode}"][0]
    for path in names:
        line = dolphin.replace("%f", shlex.quote(path))
        check("Dolphin", mode, line, path, shlex.split(line))
        line = thunar.replace("%f", shlex.quote(path))
        check("Thunar", mode, line, path, shlex.split(line))
        line = nemo["Exec"].replace("%U", '"' + uri(path) + '"')
        check("Nemo", mode, line, path, shlex.split(line))
PY
exit $status
