#!/usr/bin/env bash
# Checks that every C++ source of the tree follows .clang-format; names each one that does not
# and ends with status 1. `tools/check_format.sh --fix` formats them instead.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
if ! command -v clang-format > /dev/null; then
  echo "check_format: clang-format is not installed (tools/setup.sh installs it)" >&2
  exit 2
fi
if [ -d .git ] || git rev-parse --git-dir > /dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
  echo "Every source follows .clang-format"
  exit 0
fi
# Each offence is reported as "FILE:LINE:COLUMN: error: ..."; each file is named once.
grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<< "$report" | cut -d: -f1 | sort -u |
  sed 's/$/ does not follow .clang-format (tools\/check_format.sh --fix formats it)/'
exit 1
