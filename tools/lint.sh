#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# The code checks, for every language of the tree: the C++'s one format,
# clang-tidy with the checks in .clang-tidy, and cppcheck with the
# suppressions in .cppcheck-suppressions; the Python's flake8 and mypy
# (setup.cfg); the shell scripts' shellcheck; the JavaScript's ESLint and
# TypeScript's checker (tools/lint-js, installed by make lint into
# build/lint-js); and the guides' checks: README.md shows the set-up line of
# .ci/install, README.md or HACKING.md names every CI stage, and the layout
# in HACKING.md names every top-level folder and every folder under src/,
# web/, tests/ and cmake/.  Fails on any finding.
#
#   tools/lint.sh BUILD     BUILD: a configured build folder with
#                           compile_commands.json (make lint makes build/lint)
#   tools/lint.sh --format  apply the format instead (make format)
set -euo pipefail
cd "$(dirname "$0")/.."

# The C++ files of the work tree: tracked or new, not deleted, not ignored.
mapfile -t sources < <(git ls-files --cached --others --exclude-standard '*.cc' '*.h' '*.cpp' |
  while read -r file; do [ -f "$file" ] && echo "$file"; done | sort -u)

if [ "${1:-}" = --format ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
build=${1:?usage: tools/lint.sh BUILD | --format}

echo "== format"
clang-format --dry-run --Werror "${sources[@]}"

echo "== clang-tidy"
# The Windows platform file compiles only for Windows.
printf '%s\n' "${sources[@]}" | grep -E '\.(cc|cpp)$' | grep -v -- '-win32\.cc$' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet

echo "== cppcheck"
cppcheck --enable=warning,style,performance,portability --std=c++20 --language=c++ \
  --library=googletest --inline-suppr --suppressions-list=.cppcheck-suppressions \
  --quiet --error-exitcode=1 -I src src
echo "== flake8"
mapfile -t python < <(git ls-files --cached --others --exclude-standard '*.py' |
  while read -r file; do [ -f "$file" ] && echo "$file"; done)
flake8 "${python[@]}"

echo "== mypy"
mypy "${python[@]}"

echo "== shellcheck"
# The shell scripts: those named *.sh, and those whose first line runs bash or sh.
mapfile -t scripts < <(git ls-files --cached --others --exclude-standard |
  while read -r file; do
    [ -f "$file" ] || continue
    case $file in
      *.sh) echo "$file" ;;
      *.*) ;;
      *) head -n 1 "$file" | grep -qE '^#!.*\b(ba)?sh\b' && echo "$file" ;;
    esac
  done)
shellcheck "${scripts[@]}"

js=build/lint-js
cp tools/lint-js/eslint.config.mjs tools/lint-js/tsconfig.json "$js/"

echo "== eslint"
"$js/node_modules/.bin/eslint" --config "$js/eslint.config.mjs" web bench

echo "== tsc"
"$js/node_modules/.bin/tsc" -p "$js/tsconfig.json" --pretty false

echo "== the guides"
failed=0
setup_line=$(.ci/install --setup-line)
grep -qxF "    $setup_line" README.md ||
  { echo "README.md does not show the set-up line (.ci/install --setup-line): $setup_line"; failed=1; }
for stage in $(.ci/run --list); do
  grep -qE "\`(make )?${stage}[\` ]" README.md HACKING.md ||
    { echo "neither README.md nor HACKING.md names the CI stage $stage"; failed=1; }
done
# Every folder that holds a file of the work tree, and each folder above it.
folders=$(git ls-files --cached --others --exclude-standard |
  awk -F/ '{ path = $1; for (i = 2; i < NF; i++) { print path; path = path "/" $i } if (NF > 1) print path }' |
  sort -u | grep -E '^[^/]+$|^(src|web|tests|cmake)/')
layout=$(awk '/^## / { on = $0 == "## Layout" } on' HACKING.md)
for folder in $folders; do
  name=$(basename "$folder" | sed 's/[.]/[.]/g')
  grep -qE "(^|[ (/])$name/" <<<"$layout" ||
    { echo "the layout in HACKING.md names no folder $folder/"; failed=1; }
done
[ $failed = 0 ] || exit 1
echo "lint: clean"
