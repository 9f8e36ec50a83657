#!/usr/bin/env bash
# Checks that every C++ source file in the repository is formatted by the checked-in
# .clang-format (clang-format 14, Debian 12). Prints the differences and exits with 1 if not.
# `scripts/check_format.sh --fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
else
    clang-format --dry-run -Werror "${files[@]}"
fi
