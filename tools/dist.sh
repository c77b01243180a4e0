#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Makes the release files of the committed version into build/dist/:
#   igra-VERSION.tar.gz                 the source, as committed (git archive)
#   igra_VERSION_amd64.deb              the game, for Debian
#   igra-dbg_VERSION_amd64.deb          its debug information
#   igra-VERSION-linux-x86_64.tar.gz    both, for any Linux x86-64
#   igra-VERSION-windows-x64.zip        igra.exe, README, licence, manual
#   igra-VERSION-windows-x64-debug.zip  igra.exe.debug
#   SHA256SUMS
# The version is the CMake project's.  Every file is reproducible: file
# times are SOURCE_DATE_EPOCH (by default the time of the last commit), and
# two builds of one commit give the same bytes in any folder, at any time.
# The builds are presets dist-linux and dist-windows (build/dist-linux,
# build/dist-windows).  Needs the packages of `.ci/install --list dist`.
#
#   tools/dist.sh              (make dist)
#   tools/dist.sh --if-stale   only when build/dist holds no release files of
#                              this very source (the commit and its changes)
set -euo pipefail
cd "$(dirname "$0")/.."

# The source the files are made of: the commit and any uncommitted change.
source_state() {
  git rev-parse HEAD
  git diff HEAD --binary | sha256sum
}
stamp=build/dist.source
if [ "${1:-}" = --if-stale ] && [ -f build/dist/SHA256SUMS ] && [ -f "$stamp" ] &&
  [ "$(source_state)" = "$(cat "$stamp")" ]; then
  echo "build/dist holds the release files of this source"
  exit 0
fi

version=$(sed -n 's/^project(igra VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no project version in CMakeLists.txt" >&2; exit 1; }
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
export TZ=UTC  # a zip file holds local times
umask 022     # packages take the modes of the files they are made of
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "note: uncommitted changes are built into the binaries, not into the source tarball"
fi

out=build/dist
rm -rf "$out" "$stamp" build/dist-linux build/dist-windows
mkdir -p "$out"

# build_and_pack PRESET: its Release build in build/PRESET, packed by cpack.
build_and_pack() {
  cmake --preset "$1" >/dev/null
  cmake --build "build/$1" --parallel "$(nproc 2>/dev/null || echo 2)" >/dev/null
  (cd "build/$1" && cpack >/dev/null)
}

git archive --format=tar --prefix="igra-$version/" HEAD | gzip -9 -n >"$out/igra-$version.tar.gz"

build_and_pack dist-linux
cp build/dist-linux/igra_"$version"_*.deb build/dist-linux/igra-dbg_"$version"_*.deb \
  "build/dist-linux/igra-$version-linux-x86_64.tar.gz" "$out/"

build_and_pack dist-windows
cp "build/dist-windows/igra-$version-windows-x64.zip" "build/dist-windows/igra-$version-windows-x64-debug.zip" "$out/"

(cd "$out" && sha256sum -- * >SHA256SUMS)
source_state >"$stamp"
ls -l "$out"
