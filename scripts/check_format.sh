#!/usr/bin/env bash
# Checks that every C and C++ file of the checkout follows .clang-format.
# With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(--dry-run --Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' '*.cc' '*.hpp' |
  xargs -0 -r -n 64 -P "$(nproc)" clang-format --style=file "${mode[@]}"
