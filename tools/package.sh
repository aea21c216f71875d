#!/usr/bin/env bash
# Builds the Debian package of zelto and zelto-cli from this checkout (debian/ and debhelper)
# and prints the package's path on its last line. The build runs on a copy of the checkout in
# build-package/, so the checkout itself stays clean; the packages land in build-package/.
# Usage: tools/package.sh        (the build's own output goes to standard error)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

tools/install-deps.sh dpkg-dev debhelper fakeroot >&2

version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
project_version=$(sed -n 's/^project(Zelto VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [[ $upstream != "$project_version" ]]; then
  echo "debian/changelog says $version, CMakeLists.txt says $project_version: add a changelog entry." >&2
  exit 1
fi

out=$root/build-package
work=$out/work
source=$work/zelto-$upstream
rm -rf "$work"
mkdir -p "$source"

# The files of the checkout as they are now, tracked or new, without what git ignores (the build
# folders); outside git, everything but the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [[ -e $file || -L $file ]] && printf '%s\0' "$file"; done |
    tar --null --no-recursion --files-from=- -cf - | tar -xf - -C "$source"
else
  tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$source"
fi

# The build dependencies debian/control names that are not installed yet.
cd "$source"
if ! unmet=$(dpkg-checkbuilddeps 2>&1); then
  unmet=${unmet#*Unmet build dependencies: }
  # "cmake (>= 3.25) a | b" -> "cmake a": versions dropped, the first of alternatives taken.
  read -r -a needed <<<"$(sed -e 's/([^)]*)//g' -e 's/|[^ ]*//g' <<<"$unmet")"
  "$root/tools/install-deps.sh" "${needed[@]}" >&2
fi

jobs=$(nproc)
dpkg-buildpackage --build=binary --no-sign -j"$jobs" >&2

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
rm -f "$out"/zelto*_"$version"_*
mv "$work"/zelto*_"$version"_* "$out"/
rm -rf "$work"
echo "$out/zelto_${version}_${arch}.deb"
