#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# The code checks: one format for the whole tree, clang-tidy with the checks
# in .clang-tidy, and cppcheck with the suppressions in
# .cppcheck-suppressions; and that the README names every CI stage.  Fails
# on any finding.
#
#   tools/lint.sh BUILD     BUILD: a configured build folder with
#                           compile_commands.json (make lint makes build/lint)
#   tools/lint.sh --format  apply the format instead (make format)
set -euo pipefail
cd "$(dirname "$0")/.."

# The C++ files of the work tree: tracked or new, not deleted, not ignored.
sources=$(git ls-files --cached --others --exclude-standard '*.cc' '*.h' '*.cpp' |
  while read -r file; do [ -f "$file" ] && echo "$file"; done | sort -u)

if [ "${1:-}" = --format ]; then
  clang-format -i $sources
  exit 0
fi
build=${1:?usage: tools/lint.sh BUILD | --format}

echo "== format"
clang-format --dry-run --Werror $sources

echo "== clang-tidy"
# The Windows platform file compiles only for Windows.
echo "$sources" | grep -E '\.(cc|cpp)$' | grep -v -- '-win32\.cc$' |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet

echo "== cppcheck"
cppcheck --enable=warning,style,performance,portability --std=c++20 --language=c++ \
  --library=googletest --inline-suppr --suppressions-list=.cppcheck-suppressions \
  --quiet --error-exitcode=1 -I src src
echo "== the README's CI stages"
for stage in $(.ci/run --list); do
  grep -q "\`$stage\`" README.md || { echo "README.md names no CI stage $stage"; exit 1; }
done
echo "lint: clean"
