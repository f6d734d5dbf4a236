#!/usr/bin/env bash
# A PostgreSQL server of its own for the store's tests and benchmark: a cluster made by initdb
# in a new temporary folder, run as the unprivileged user nobody when called as root (the
# server refuses root), listening on a Unix socket in that folder only (no TCP port).
# Usage: scripts/test-postgres.sh start STATE [--durable] | stop STATE
#   start  writes the server's URI into the file STATE ("none" when no server is installed,
#          so that the tests that need one skip, saying why); --durable keeps fsync on (the
#          benchmark), the tests run without it.
#   stop   stops the server STATE names and removes its folder.
set -euo pipefail
action="${1:-}"
state="${2:-}"
[[ -n "$action" && -n "$state" ]] || { echo "usage: $0 start|stop STATE [--durable]" >&2; exit 2; }

server_bin() {
    local d
    for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
        [[ -x "$d/initdb" && -x "$d/pg_ctl" ]] && { echo "$d"; return 0; }
    done
    if command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
        dirname "$(command -v initdb)"
        return 0
    fi
    return 1
}

# The server's own user: nobody when we are root, otherwise ourselves.
as_owner() {
    if [[ "$(id -u)" -eq 0 ]]; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
    else
        "$@"
    fi
}

stop() {
    [[ -f "$state.dir" ]] || { rm -f "$state"; return 0; }
    local dir bin
    dir="$(cat "$state.dir")"
    if [[ -d "$dir/data" ]] && bin="$(server_bin)"; then
        (cd "$dir" && as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null 2>&1) ||
            (cd "$dir" && as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1) || true
    fi
    case "$dir" in */kesta-pg.*) rm -rf "$dir" ;; esac
    rm -f "$state.dir" "$state"
}

case "$action" in
start)
    stop  # a server an earlier run left
    if ! bin="$(server_bin)"; then
        echo none >"$state"
        echo "test-postgres: no PostgreSQL server is installed (initdb, pg_ctl): the tests" \
             "against PostgreSQL skip; install the postgresql package" >&2
        exit 0
    fi
    base="${TMPDIR:-/tmp}"
    # The server's user must reach its folder: a private TMPDIR of root's will not do.
    if [[ "$(id -u)" -eq 0 ]] && ! setpriv --reuid=nobody --regid=nogroup --clear-groups \
        test -x "$base" 2>/dev/null; then
        base=/tmp
    fi
    dir="$(mktemp -d "$base/kesta-pg.XXXXXX")"
    echo "$dir" >"$state.dir"
    chmod 755 "$dir"  # the socket in it is for every local user of the tests
    [[ "$(id -u)" -eq 0 ]] && chown nobody:nogroup "$dir"
    fsync=off
    [[ "${3:-}" == "--durable" ]] && fsync=on
    cd "$dir"
    if ! as_owner "$bin/initdb" -D "$dir/data" -U kesta --auth=trust -E UTF8 --no-sync \
        >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        stop
        exit 1
    fi
    if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -k $dir -c fsync=$fsync -c max_connections=200" start >/dev/null; then
        cat "$dir/server.log" >&2 || true
        stop
        exit 1
    fi
    echo "postgresql:///postgres?host=$dir&user=kesta" >"$state"
    echo "test-postgres: a server runs on $dir" >&2
    ;;
stop) stop ;;
*) echo "usage: $0 start|stop STATE [--durable]" >&2; exit 2 ;;
esac
