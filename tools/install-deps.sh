#!/usr/bin/env bash
# Installs the Debian packages that building and testing Zelto need, if any is missing.
# Usage: tools/install-deps.sh [PACKAGE...]   (with names: those packages instead of the list)
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev
  libssl-dev zlib1g-dev
  qt6-base-dev qt6-translations-l10n libxcb1-dev
  fonts-ipafont-gothic fontconfig
  xvfb xauth x11-utils xdotool openbox
  desktop-file-utils
  clang-14 libclang-rt-14-dev clang-format clang-tidy
  time p7zip-full
  dash busybox posh mksh yash zsh
  wine locales
  par2
  dosfstools exfatprogs fusefat exfat-fuse fuse3 util-linux xfsprogs e2fsprogs
  dpkg-dev debhelper fakeroot lintian appstream bash-completion
)
if (($# > 0)); then
  packages=("$@")
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
run_as_root=()
if [[ $(id -u) -ne 0 ]]; then
  run_as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${run_as_root[@]}" apt-get update -qq
# Waits for apt's lock rather than failing when another apt-get holds it.
"${run_as_root[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 \
  "${missing[@]}"
