#!/usr/bin/env bash
# The local online backend: PostgreSQL in a folder of its own, reached over a Unix socket only,
# with the schema and policies of sql/ applied, and the HTTP front on 127.0.0.1.
#
#   backend.sh start DIR [front options...]   start both; DIR/env then holds the game's settings
#   backend.sh stop DIR                       stop both (the data stays in DIR)
#
# As root the database runs as the unprivileged user "postgres" (initdb refuses root).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cmd=${1:-}
dir=${2:-}
[[ -n "$cmd" && -n "$dir" ]] || { echo "usage: $0 start|stop DIR [front options]" >&2; exit 2; }
shift 2
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
pgdir=$dir/pg
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[[ -x "$bin/initdb" ]] || { echo "[backend] PostgreSQL is not installed (scripts/setup.sh)" >&2; exit 1; }
as_db=()
if [[ $(id -u) -eq 0 ]]; then
    as_db=(runuser -u postgres --)
fi
python=/usr/bin/python3 # Debian's, which has python3-psycopg2

stop() {
    if [[ -f "$dir/front.pid" ]]; then
        kill "$(cat "$dir/front.pid")" 2>/dev/null || true
        rm -f "$dir/front.pid"
    fi
    if [[ -f "$pgdir/data/postmaster.pid" ]]; then
        "${as_db[@]}" "$bin/pg_ctl" -D "$pgdir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
}

case "$cmd" in
stop)
    stop
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac

if [[ ! -d "$pgdir/data" ]]; then
    mkdir -p "$pgdir"
    if ((${#as_db[@]})); then
        chmod o+x "$dir"
        chown postgres "$pgdir"
        "${as_db[@]}" test -w "$pgdir" ||
            { echo "[backend] user postgres cannot reach $pgdir (a parent folder is closed)" >&2; exit 1; }
    fi
    "${as_db[@]}" "$bin/initdb" -D "$pgdir/data" -A trust -U nebulock -E UTF8 --no-sync >"$pgdir/initdb.log" 2>&1 ||
        { cat "$pgdir/initdb.log" >&2; exit 1; }
    fresh=1
fi
"${as_db[@]}" "$bin/pg_ctl" -D "$pgdir/data" -l "$pgdir/log" -w -t 30 \
    -o "-k $pgdir -c listen_addresses= -p 5432 -c fsync=off -c shared_buffers=16MB -c max_connections=40" \
    start >/dev/null || { cat "$pgdir/log" >&2; exit 1; }

export PGOPTIONS='-c client_min_messages=warning'
psql=("$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$pgdir" -p 5432 -U nebulock)
if [[ -n "${fresh:-}" ]]; then
    "${psql[@]}" -d postgres -c "CREATE DATABASE nebulock" >/dev/null
fi
for f in "$root"/sql/*.sql; do
    "${psql[@]}" -d nebulock -f "$f" >/dev/null
done

key_file=$dir/api-key
if [[ -n "${NEBULOCK_BACKEND_API_KEY:-}" ]]; then
    key=$NEBULOCK_BACKEND_API_KEY
elif [[ -f "$key_file" ]]; then
    key=$(cat "$key_file")
else
    # a publishable key of the service's shape: a fixed prefix and 31 URL-safe characters
    key=sb_publishable_$("$python" -c 'import secrets, string
print("".join(secrets.choice(string.ascii_letters + string.digits) for _ in range(31)))')
    (umask 077 && echo "$key" >"$key_file")
fi

rm -f "$dir/port"
NEBULOCK_BACKEND_API_KEY=$key "$python" "$here/nebulock_backend.py" --pg-host "$pgdir" --port-file "$dir/port" \
    "$@" >"$dir/front.log" 2>&1 &
echo $! >"$dir/front.pid"
for _ in $(seq 100); do
    [[ -s "$dir/port" ]] && break
    kill -0 "$(cat "$dir/front.pid")" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -s "$dir/port" ]]; then
    cat "$dir/front.log" >&2
    stop
    exit 1
fi
port=$(cat "$dir/port")
(
    umask 077
    cat >"$dir/env" <<ENV
NEBULOCK_BACKEND_URL=http://127.0.0.1:$port
NEBULOCK_BACKEND_API_KEY=$key
NEBULOCK_BACKEND_PG_HOST=$pgdir
ENV
)
echo "[backend] up on http://127.0.0.1:$port (database socket in $pgdir)"
