#!/usr/bin/env bash
# What two local faults cost a run, as wall time and peak memory (GNU time, best of RUNS):
#  1. a configuration file of 1 GiB (sparse), with `skelmar --version`: it is refused from its
#     size, not read (target: well under a second and a few MiB);
#  2. a lock on config.json.lock that another process holds and never lets go, with
#     `skelmar config set`: the save gives up after its wait (ten seconds), it does not hang.
source "$(dirname "$0")/common.sh"
runs=${RUNS:-3}

# measure NAME COMMAND...: the fastest of the runs' "seconds s, peak KiB", and the last output.
measure() {
  local name=$1 best=
  shift
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%e s %M KiB' -o "$work/time" "$@" >"$work/out" 2>&1 || true
    local t
    t=$(cat "$work/time" | tail -1)
    if [ -z "$best" ] || awk "BEGIN { exit !(${t%% s*} < ${best%% s*}) }"; then best=$t; fi
  done
  echo "$name: $best"
  sed 's/^/  | /' "$work/out"
}

export HOME="$work/huge"
mkdir -p "$HOME/.skelmar"
truncate -s 1G "$HOME/.skelmar/config.json"
measure "1 GiB configuration, skelmar --version" "$build/src/skelmar" --version

export HOME="$work/locked"
mkdir -p "$HOME/.skelmar"
"$build/src/skelmar" logout >/dev/null
# One process that takes the lock and then only sleeps.
(exec 9<"$HOME/.skelmar/config.json.lock" && flock 9 && exec sleep 3600) &
holder=$!
sleep 0.2
RUNS=1 measure "lock never let go, skelmar config set" \
  "$build/src/skelmar" config set base_url https://elsewhere
kill "$holder"
wait "$holder" 2>/dev/null || true
