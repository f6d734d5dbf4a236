#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one briefly from its
# committed seeds (fuzz/corpus/<target>/). Fails on any crash, leak, undefined behaviour,
# broken invariant or hang. The README says how to run a target for longer.
#   KESTA_FUZZ_SECONDS   seconds per target (default 20)
#   KESTA_JOBS           parallel build jobs (default: every core)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${KESTA_JOBS:-$(nproc)}"
seconds="${KESTA_FUZZ_SECONDS:-20}"
build="$root/build-fuzz"
"$root/scripts/setup.sh"

(cd "$root" && cmake --preset fuzz >/dev/null)
mapfile -t targets < <(grep -v '^$' "$build/fuzz/fuzzers.txt")
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# New inputs go to a scratch folder (tmpfs when there is one: the receive target writes a
# file per input); the committed seeds stay as they are. Crashing inputs stay in
# build-fuzz/findings/ for a look afterwards.
scratch_base=/tmp
if [[ -d /dev/shm && -w /dev/shm ]]; then scratch_base=/dev/shm; fi
scratch="$(mktemp -d "$scratch_base/kesta-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
findings="$build/findings"
mkdir -p "$findings"

failed=()
for target in "${targets[@]}"; do
    mkdir -p "$scratch/$target"
    echo "fuzz-smoke: $target for ${seconds}s"
    if ! (cd "$scratch" && TMPDIR="$scratch" "$build/fuzz/$target" -max_total_time="$seconds" \
            -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
            -artifact_prefix="$findings/$target-" \
            "$scratch/$target" "$root/fuzz/corpus/$target" >"$scratch/$target.log" 2>&1); then
        failed+=("$target")
        tail -n 60 "$scratch/$target.log" >&2
    fi
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$scratch/$target.log" | sed "s/^/  /" || true
done

if ((${#failed[@]})); then
    echo "fuzz-smoke: FAILED: ${failed[*]} (inputs in $findings)" >&2
    exit 1
fi
echo "fuzz-smoke: every target ran ${seconds}s without a finding"
