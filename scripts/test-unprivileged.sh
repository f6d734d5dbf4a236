#!/usr/bin/env bash
# Permissions do not bind root, so the tests about read-only files and folders skip when the
# suite runs as root (as CI does). This runs them once more as the unprivileged user nobody,
# where they must pass and must not skip. Tests of this kind carry "ReadOnly" in their name, or
# "Unprivileged" (what root is not bound by: TIOCEXCL on a port, say).
# Usage: scripts/test-unprivileged.sh [BUILD-DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
filter='*ReadOnly*:*Unprivileged*'

if [[ "$(id -u)" -ne 0 ]]; then
    echo "test-unprivileged: not root, so the read-only tests already ran as this user"
    exit 0
fi
command -v setpriv >/dev/null || { echo "test-unprivileged: setpriv (util-linux) is missing" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/tmp"
chown nobody:nogroup "$scratch/tmp"
chmod 755 "$scratch" "$scratch/bin"

status=0
ran=0
while IFS= read -r -d '' binary; do
    # A copy in a folder nobody can reach, since the build may sit in a private home.
    cp "$binary" "$scratch/bin/"
    copy="$scratch/bin/$(basename "$binary")"
    chmod 755 "$copy"
    [[ -n "$("$copy" --gtest_list_tests --gtest_filter="$filter" | grep '^ ')" ]] || continue
    out="$scratch/$(basename "$binary").log"
    if ! setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i PATH="$PATH" HOME="$scratch/tmp" TMPDIR="$scratch/tmp" \
        XDG_RUNTIME_DIR="$scratch/tmp" QT_QPA_PLATFORM=offscreen \
        "$copy" --gtest_filter="$filter" >"$out" 2>&1; then
        cat "$out"
        status=1
    elif grep -q '^\[  SKIPPED \]' "$out"; then
        cat "$out"
        echo "test-unprivileged: $(basename "$binary") skipped a test as an unprivileged user" >&2
        status=1
    fi
    ran=$((ran + 1))
    grep '^\[  PASSED  \]' "$out" | sed "s|^|$(basename "$binary") as nobody: |"
done < <(find "$build/tests" -type f -name '*_tests' -perm -u+x -print0 | sort -z)

if [[ "$ran" -eq 0 ]]; then
    echo "test-unprivileged: no test binary holds a read-only test; is $build built?" >&2
    exit 1
fi
exit "$status"
