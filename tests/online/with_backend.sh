#!/usr/bin/env bash
# Runs a test command with the local backend up in ./backend (inside the test's own temporary
# folder): PostgreSQL on a Unix socket and the HTTP front on 127.0.0.1, with request recording
# and scripted answers. Both are stopped afterwards, and also when this script is killed.
set -u
case " $* " in
*" --gtest_list_tests "*) exec "$@" ;; # listing the tests needs no backend
esac
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$PWD/backend
# the database runs as another user when we are root: let it pass through the test's folder
[[ $(id -u) -ne 0 ]] || chmod o+x "$PWD"
"$root/tools/backend/backend.sh" start "$dir" --test-control --parent-pid $$ --data-dir "$dir" >/dev/null ||
    { echo "could not start the local backend" >&2; exit 1; }
trap '"$root/tools/backend/backend.sh" stop "$dir"' EXIT
while IFS='=' read -r name value; do
    export "NEBULOCK_TEST_${name#NEBULOCK_}=$value" # NEBULOCK_TEST_BACKEND_URL, ..._API_KEY, ..._PG_HOST
done <"$dir/env"
"$@"
