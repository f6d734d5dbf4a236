#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build, then the core under
# the address and undefined-behaviour sanitizers (the "default" and "sanitize" presets, both
# with warnings as errors); the Debian package is made and checked between the two.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${KESTA_JOBS:-$(nproc)}"
# The tests mostly wait: at least eight at a time, whatever the number of cores.
test_jobs=$((jobs > 8 ? jobs : 8))
"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh" -DKESTA_WERROR=ON
(cd "$root" && ctest --preset default -j "$test_jobs")
"$root/scripts/test-unprivileged.sh" "$root/build"
"$root/scripts/package-check.sh" "$root/build"

cd "$root"
cmake --preset sanitize -DKESTA_WERROR=ON >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$test_jobs"

if [[ -x "$root/scripts/fuzz-smoke.sh" ]]; then "$root/scripts/fuzz-smoke.sh"; fi
