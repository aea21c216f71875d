#!/usr/bin/env bash
# Installs the build into an empty prefix and checks that every file a desktop needs is there.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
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
  share/man/man1/zelto-cli.1
)
status=0
for file in "${expected[@]}"; do
  if [[ ! -s $prefix/$file ]]; then
    echo "missing: $file"
    status=1
  fi
done

desktop-file-validate "$prefix/share/applications/zelto.desktop"
grep -q 'MimeType=.*application/x-zelto-restore-list' "$prefix/share/applications/zelto.desktop"
grep -q 'glob pattern="\*.zlt"' "$prefix/share/mime/packages/zelto.xml"
exit $status
