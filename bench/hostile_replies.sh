#!/usr/bin/env bash
# What a hostile reply costs the client: peak memory and wall time of `skelmar profile` against a
# loopback server whose body never ends, a gzip body of 10 MiB that inflates to 10 GiB, and a
# reply announcing a Content-Length of 10^12 that then trickles a byte a second; and the output of
# `skelmar messages list` on a list of 3.4 MB whose first TID is 1 MiB long, the others one
# character (padded to the widest, its rows would take 210 GB).
# Targets: the run ends within 31 s (the 30 s time limit holds whatever the body does) and its
# peak memory stays near the reply cap (256 MiB by default), with a clear message; the listing's
# output stays within a small multiple of the reply (each run is cut off after 30 s).
source "$(dirname "$0")/common.sh"
cmake --build "$build" --target bench-hostile-server >/dev/null

for mode in ${MODES:-endless bomb huge wide}; do
  "$build/bench/bench-hostile-server" "$mode" >"$work/port" &
  server=$!
  for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
  export HOME="$work/home"
  mkdir -p "$HOME/.skelmar"
  printf '{\n  "api_key": "bench-key-0123456789",\n  "base_url": "http://127.0.0.1:%s"\n}' \
    "$(cat "$work/port")" >"$HOME/.skelmar/config.json"
  if [ "$mode" = wide ]; then
    # Counted, not kept: the output before the bound filled disks.
    /usr/bin/time -f '%e s wall (%U s user, %S s system), %M KiB peak' -o "$work/time" \
      timeout 30 "$build/src/skelmar" messages list 2>&1 | wc -c >"$work/out" || true
    printf '%-8s %s\n         %s bytes of output for a reply of %s bytes\n' "$mode" \
      "$(tail -n 1 "$work/time")" "$(cat "$work/out")" \
      "$(curl -s "http://127.0.0.1:$(cat "$work/port")/v1/messages" | wc -c)"
  else
    /usr/bin/time -f '%e s wall (%U s user, %S s system), %M KiB peak' -o "$work/time" \
      "$build/src/skelmar" profile >"$work/out" 2>&1 || true
    printf '%-8s %s\n         %s\n' "$mode" "$(tail -n 1 "$work/time")" "$(head -c 300 "$work/out")"
  fi
  kill "$server"; wait "$server" 2>/dev/null || true
  server=
  : >"$work/port"
done
