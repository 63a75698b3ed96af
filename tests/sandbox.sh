#!/usr/bin/env bash
# Runs a command in a fresh temporary working directory with HOME and XDG folders inside it.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/nebulock-test.XXXXXX")
export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache \
       XDG_STATE_HOME=$dir/state XDG_RUNTIME_DIR=$dir/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$dir" || exit 1
"$@"
rc=$?
cd / && rm -rf "$dir"
exit $rc
