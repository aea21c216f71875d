#!/usr/bin/env bash
# Builds the Debian package and checks it as a user meets it: lintian, the AppStream metadata of
# what it holds, then `apt-get install ./zelto_….deb` on this machine, the installed files and
# programs, and `apt-get remove --purge`, after which nothing of it may be left.
# The package is installed system-wide for a moment, so run this after the other tests; it
# refuses to run where zelto is installed already, rather than replace or remove that copy.
# Usage: tools/check-package.sh   (needs root, or sudo)
set -euo pipefail
cd "$(dirname "$0")/.."

checks=0
pass() {
  echo "ok: $*"
  checks=$((checks + 1))
}
die() {
  echo "FAIL: $*" >&2
  exit 1
}

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi
apt_get() {
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -y -qq -o DPkg::Lock::Timeout=300 "$@"
}
installed() {
  dpkg-query -W -f='${Status}' zelto 2>/dev/null | grep -q "install ok installed"
}

deb=$(tools/package.sh | tail -n 1)
[[ -f $deb ]] || die "tools/package.sh named no package file ('$deb')"
pass "package built: $deb"

changes=${deb%.deb}.changes
lintian --fail-on error,warning --pedantic "$changes" || die "lintian reports the above"
pass "lintian: no error, no warning"

# What the package holds, checked as an installed tree.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
expected=(
  /usr/bin/zelto
  /usr/bin/zelto-cli
  /usr/share/applications/zelto.desktop
  /usr/share/mime/packages/zelto.xml
  /usr/share/icons/hicolor/16x16/apps/zelto.png
  /usr/share/icons/hicolor/32x32/apps/zelto.png
  /usr/share/icons/hicolor/scalable/apps/zelto.svg
  /usr/share/metainfo/org.example.zelto.metainfo.xml
  /usr/share/bash-completion/completions/zelto-cli
  /usr/share/man/man1/zelto.1.gz
  /usr/share/man/man1/zelto-cli.1.gz
  /usr/share/man/ja/man1/zelto.1.gz
  /usr/share/man/ja/man1/zelto-cli.1.gz
  /usr/share/kio/servicemenus/zelto-split.desktop
  /usr/share/kio/servicemenus/zelto-restore.desktop
  /usr/share/nemo/actions/zelto-split.nemo_action
  /usr/share/nemo/actions/zelto-restore.nemo_action
  /usr/share/nautilus-python/extensions/zelto-nautilus.py
  /usr/share/doc/zelto/copyright
  /usr/share/doc/zelto/changelog.Debian.gz
)
for file in "${expected[@]}"; do
  [[ -s $tree$file ]] || die "the package lacks $file"
done
pass "the package holds ${#expected[@]} expected files"
appstreamcli validate-tree --no-net "$tree" || die "appstreamcli validate-tree"
pass "AppStream metadata of the package tree is valid"

# Depends come from the binaries, so they must name the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
  [[ $depends == *"$library "* ]] || die "Depends ($depends) lacks $library"
done
pass "Depends come from the binaries: $depends"

# Installing and removing changes the machine: one run at a time.
exec 9>/tmp/zelto-package-check.lock
flock 9
if installed; then
  die "zelto is installed on this machine already; remove it (apt-get remove zelto) to run this check"
fi
trap 'rm -rf "$tree"; installed && apt_get remove --purge zelto >/dev/null' EXIT

apt_get install --no-install-recommends "$deb" >/dev/null || die "apt-get install $deb"
installed || die "zelto is not installed after apt-get install"
for file in "${expected[@]}"; do
  [[ -s $file ]] || die "$file is missing after the install"
done
[[ $(/usr/bin/zelto-cli --version) == *"$(dpkg-deb -f "$deb" Version | cut -d- -f1)"* ]] ||
  die "zelto-cli --version does not give the package's version"
for program in /usr/bin/zelto /usr/bin/zelto-cli; do
  if ldd "$program" | grep -q 'not found'; then
    die "$program lacks a library: $(ldd "$program" | grep 'not found')"
  fi
done
man -w zelto >/dev/null && man -w zelto-cli >/dev/null || die "man does not find the pages"
# The loader finds the completion by the command's name, as bash does at the first Tab.
bash -c 'source /usr/share/bash-completion/bash_completion; _completion_loader zelto-cli
  complete -p zelto-cli' 2>&1 | grep -q -- '-F _zelto_cli zelto-cli' ||
  die "bash does not load the completion of zelto-cli"
# The desktop's triggers ran: the MIME database knows .zlt and zelto.desktop opens it.
mime_entry=/usr/share/mime/application/x-zelto-restore-list.xml
if command -v update-mime-database >/dev/null; then
  [[ -f $mime_entry ]] || die "the MIME database has no entry for restore lists"
fi
mime_cache=/usr/share/applications/mimeinfo.cache
if command -v update-desktop-database >/dev/null; then
  grep -q '^application/x-zelto-restore-list=.*zelto.desktop' "$mime_cache" ||
    die "$mime_cache does not offer zelto.desktop for restore lists"
fi
pass "apt-get install: files, programs, manual pages, completion and MIME type in place"

mapfile -t owned < <(dpkg-query -L zelto)
apt_get remove --purge zelto >/dev/null || die "apt-get remove --purge zelto"
installed && die "zelto is still installed after apt-get remove --purge"
dpkg-query -W -f='${Status}' zelto 2>/dev/null | grep -q 'config-files' &&
  die "zelto left configuration files"
for path in "${owned[@]}"; do
  # Shared folders (/usr/bin, /usr/share/...) stay; every file of the package goes.
  if [[ -e $path && ! -d $path ]] || [[ -L $path ]]; then
    die "$path is left after the removal"
  fi
done
[[ ! -e $mime_entry ]] || die "the MIME database still has the entry for restore lists"
if [[ -f $mime_cache ]] && grep -q 'zelto' "$mime_cache"; then
  die "$mime_cache still names zelto"
fi
pass "apt-get remove --purge: nothing of the package is left"

echo "package: $checks checks passed"
