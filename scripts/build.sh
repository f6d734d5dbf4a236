#!/usr/bin/env bash
# Configures and builds the normal tree in build/ (the "default" preset). Any arguments go to
# the configure step, e.g. -DKESTA_WERROR=ON.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${KESTA_JOBS:-$(nproc)}"
cd "$root"
cmake --preset default "$@" >/dev/null
cmake --build --preset default -j "$jobs"
