#!/usr/bin/env bash
# What a hostile reply costs the client: peak memory and wall time of `skelmar profile` against a
# loopback server whose body never ends, a gzip body of 10 MiB that inflates to 10 GiB, and a
# reply announcing a Content-Length of 10^12 that then trickles a byte a second.
# Targets: the run ends within 31 s (the 30 s time limit holds whatever the body does) and its
# peak memory stays near the reply cap (256 MiB by default), with a clear message.
source "$(dirname "$0")/common.sh"
cmake --build "$build" --target bench-hostile-server >/dev/null

for mode in ${MODES:-endless bomb huge}; do
  "$build/bench/bench-hostile-server" "$mode" >"$work/port" &
  server=$!
  for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
  export HOME="$work/home"
  mkdir -p "$HOME/.skelmar"
  printf '{\n  "api_key": "bench-key-0123456789",\n  "base_url": "http://127.0.0.1:%s"\n}' \
    "$(cat "$work/port")" >"$HOME/.skelmar/config.json"
  /usr/bin/time -f '%e s wall (%U s user, %S s system), %M KiB peak' -o "$work/time" \
    "$build/src/skelmar" profile >"$work/out" 2>&1 || true
  printf '%-8s %s\n         %s\n' "$mode" "$(tail -n 1 "$work/time")" "$(head -c 300 "$work/out")"
  kill "$server"; wait "$server" 2>/dev/null || true
  server=
  : >"$work/port"
done
