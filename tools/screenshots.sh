#!/bin/sh
# Redraws docs/images/main-dialog.png, progress.png, about.png and settings-*.png from the real
# windows, so the pictures follow every change of a template: in Japanese, and in English under
# docs/images/en/. Needs the IPA Gothic fonts (fonts-ipafont-gothic).
# Usage: tools/screenshots.sh [BUILD_DIR]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-gui}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target zelto_screenshots
mkdir -p "$root/docs/images/en"
LANGUAGE=ja QT_QPA_PLATFORM=offscreen "$build/tests/gui/zelto_screenshots" "$root/docs/images"
LANGUAGE=en QT_QPA_PLATFORM=offscreen "$build/tests/gui/zelto_screenshots" "$root/docs/images/en"
