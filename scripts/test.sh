#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build, then the core under
# the address and undefined-behaviour sanitizers; the Debian package is made and checked
# between the two.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${KESTA_JOBS:-$(nproc)}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")
"$root/scripts/package-check.sh" "$root/build"

cmake -S "$root" -B "$root/build-san" -DCMAKE_BUILD_TYPE=Debug -DKESTA_CORE_ONLY=ON -DKESTA_SANITIZE=ON >/dev/null
cmake --build "$root/build-san" -j "$jobs"
(cd "$root/build-san" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs")

if [[ -x "$root/scripts/fuzz-smoke.sh" ]]; then "$root/scripts/fuzz-smoke.sh"; fi
