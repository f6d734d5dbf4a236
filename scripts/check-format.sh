#!/usr/bin/env bash
# Fails when a C++ source differs from what .clang-format makes of it. Hand-aligned tables are
# fenced with "// clang-format off" and "// clang-format on". KESTA_FORMAT_FIX=1 rewrites them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${KESTA_FORMAT_FIX:-0}" == 1 ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/kesta-format.$$; then
    grep -E '^[^ ].*: error:' /tmp/kesta-format.$$ | cut -d: -f1 | sort -u | sed 's/^/check-format: not formatted: /' >&2
    rm -f /tmp/kesta-format.$$
    echo "check-format: run KESTA_FORMAT_FIX=1 scripts/check-format.sh" >&2
    exit 1
fi
rm -f /tmp/kesta-format.$$
echo "check-format: ${#files[@]} files as .clang-format has them"
