#!/usr/bin/env bash
# Runs the game's local online backend in the foreground until Ctrl+C:
#   scripts/run-backend.sh [DIR] [front options...]
# DIR (default: ./backend-data) keeps the database between runs. Point the game at it with the
# values printed (or written to DIR/env): Backend Url and ApiKey in settings.ini, or
# NEBULOCK_BACKEND_URL and NEBULOCK_BACKEND_API_KEY in the environment.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-backend-data}
shift || true
"$root/tools/backend/backend.sh" start "$dir" "$@"
trap '"$root/tools/backend/backend.sh" stop "$dir"; echo "[backend] stopped"' EXIT
grep -v PG_HOST "$dir/env"
echo "[backend] Ctrl+C stops it"
while kill -0 "$(cat "$dir/front.pid")" 2>/dev/null; do
    sleep 1
done
