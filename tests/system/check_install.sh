#!/usr/bin/env bash
# Installs the build into an empty prefix and checks that every file a desktop needs is there,
# and that the desktop entry and the AppStream metadata pass their validators.
# Usage: check_install.sh BUILD_DIR IMAGES_DIR
set -euo pipefail
build=$1
images=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
  bin/zelto
  bin/zelto-cli
  share/applications/zelto.desktop
  share/mime/packages/zelto.xml
  share/icons/hicolor/16x16/apps/zelto.png
  share/icons/hicolor/32x32/apps/zelto.png
  share/icons/hicolor/scalable/apps/zelto.svg
  share/metainfo/org.example.zelto.metainfo.xml
  share/bash-completion/completions/zelto-cli
  share/man/man1/zelto.1
  share/man/man1/zelto-cli.1
  share/man/ja/man1/zelto.1
  share/man/ja/man1/zelto-cli.1
  share/kio/servicemenus/zelto-split.desktop
  share/kio/servicemenus/zelto-restore.desktop
  share/kio/servicemenus/zelto-verify.desktop
  share/nemo/actions/zelto-split.nemo_action
  share/nemo/actions/zelto-restore.nemo_action
  share/nemo/actions/zelto-verify.nemo_action
  share/nautilus-python/extensions/zelto-nautilus.py
  share/zelto/zelto-thunar-actions
)
status=0
for file in "${expected[@]}"; do
  if [[ ! -s $prefix/$file ]]; then
    echo "missing: $file"
    status=1
  fi
done

desktop-file-validate "$prefix/share/applications/zelto.desktop"
"$(dirname "$0")/check_file_manager.sh" "$prefix" || status=1
grep -q 'MimeType=.*application/x-zelto-restore-list' "$prefix/share/applications/zelto.desktop"
grep -q 'glob pattern="\*.zlt"' "$prefix/share/mime/packages/zelto.xml"
appstreamcli validate --no-net "$prefix/share/metainfo/org.example.zelto.metainfo.xml"
# The metadata names the restore list's type as the one the MIME file defines.
grep -q '<mediatype>application/x-zelto-restore-list</mediatype>' \
  "$prefix/share/metainfo/org.example.zelto.metainfo.xml"
# Each screenshot is one of the pictures in docs/images (the English ones in en/), with that
# picture's size.
metainfo=$prefix/share/metainfo/org.example.zelto.metainfo.xml
screenshots=$(grep -o '<image type="source"[^<]*' "$metainfo")
[[ -n $screenshots ]] || { echo "the metadata shows no screenshots"; status=1; }
while read -r image; do
  [[ $image =~ width=\"([0-9]+)\"\ height=\"([0-9]+)\".*/images/([^\"]+\.png)$ ]] || {
    echo "screenshot without its size or a picture: $image"
    status=1
    continue
  }
  picture=$images/${BASH_REMATCH[3]}
  if [[ ! -f $picture ]]; then
    echo "screenshot ${BASH_REMATCH[3]} is not in $images"
    status=1
    continue
  fi
  # A PNG's width and height are the big-endian 32-bit numbers at offsets 16 and 20.
  read -r -a bytes < <(od -An -tu1 -j16 -N8 "$picture")
  size="$(((bytes[0] << 24) + (bytes[1] << 16) + (bytes[2] << 8) + bytes[3])) \
$(((bytes[4] << 24) + (bytes[5] << 16) + (bytes[6] << 8) + bytes[7]))"
  if [[ $size != "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}" ]]; then
    echo "screenshot ${BASH_REMATCH[3]}: the metadata says ${BASH_REMATCH[1]}x${BASH_REMATCH[2]}, $picture is ${size/ /x}"
    status=1
  fi
done <<<"$screenshots"
# Every manual page reads without a warning from the formatter.
for page in "$prefix"/share/man/man1/*.1 "$prefix"/share/man/ja/man1/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [[ -n $warnings ]]; then
    echo "$page: $warnings"
    status=1
  fi
done
exit $status
