#!/usr/bin/env bash
# Sets everything up and starts the generator.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
if [[ -x "$root/build/shell/kesta" ]]; then
    exec "$root/build/shell/kesta" "$@"
fi
exec "$root/build/cli/kesta-cli" help
