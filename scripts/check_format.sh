#!/usr/bin/env bash
# Fails when a C or C++ source of the project is not as clang-format (the
# project's .clang-format) would write it; `scripts/check_format.sh --fix`
# rewrites them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h' 2>/dev/null ||
    find equalizer analyzer common utility tests bench tools -name '*.c' -o -name '*.cpp' -o -name '*.h')
if [ "${1:-}" = --fix ]; then
    clang-format -i "${sources[@]}"
    exit 0
fi
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "FAIL: formatting differs; run scripts/check_format.sh --fix" >&2
    exit 1
fi
echo "formatting: ${#sources[@]} files as clang-format writes them"
