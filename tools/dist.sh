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
# Needs the packages of `.ci/install --list dist`.
#
#   tools/dist.sh      (make dist)
set -euo pipefail
cd "$(dirname "$0")/.."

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
work=build/dist-work
rm -rf "$out" "$work"
mkdir -p "$out"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

# build_and_pack FOLDER OPTIONS...: a Release build in $work/FOLDER, packed by cpack.
build_and_pack() {
  local folder=$work/$1
  shift
  cmake -S . -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" >/dev/null
  cmake --build "$folder" --parallel "$(nproc 2>/dev/null || echo 2)" >/dev/null
  (cd "$folder" && cpack >/dev/null)
}

git archive --format=tar --prefix="igra-$version/" HEAD | gzip -9 -n >"$out/igra-$version.tar.gz"

build_and_pack linux -DCMAKE_INSTALL_PREFIX=/usr -DIGRA_INSTALL_BINDIR=games
cp "$work"/linux/igra_"$version"_*.deb "$work"/linux/igra-dbg_"$version"_*.deb \
  "$work/linux/igra-$version-linux-x86_64.tar.gz" "$out/"

build_and_pack windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
cp "$work/windows/igra-$version-windows-x64.zip" "$work/windows/igra-$version-windows-x64-debug.zip" "$out/"

(cd "$out" && sha256sum -- * >SHA256SUMS)
ls -l "$out"
