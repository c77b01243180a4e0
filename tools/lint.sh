#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# The code checks: one format for the whole tree, clang-tidy with the checks
# in .clang-tidy, and cppcheck with the suppressions in
# .cppcheck-suppressions.  Fails on any finding.
#
#   tools/lint.sh BUILD    BUILD: a configured build folder with
#                          compile_commands.json (make lint makes build/lint)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tools/lint.sh BUILD}

sources=$(git ls-files --cached --others --exclude-standard '*.cc' '*.h' '*.cpp')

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
echo "lint: clean"
