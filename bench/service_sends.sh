#!/usr/bin/env bash
# 10,000 sends through the local service with a data file: one client on one keep-alive
# connection posts messages one after another, each waiting for its reply. Prints the wall time,
# the sends per second and the size of the data file (with what lies beside it) at the end.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup" bench
build="$top/build/release"
. "$top/scripts/build-folders.sh"
configure_build release
cmake --build "$build" --target skelmar-service >/dev/null
count=${COUNT:-10000}

work=$(mktemp -d)
service=
trap '[ -n "$service" ] && kill "$service" 2>/dev/null; rm -rf "$work"' EXIT
"$build/service/skelmar-service" --port 0 --data "$work/data" >"$work/service.out" 2>&1 &
service=$!
for _ in $(seq 100); do [ "$(wc -l <"$work/service.out")" -ge 2 ] && break; sleep 0.05; done
port=$(sed -n 's/^listening on http:\/\/127.0.0.1://p' "$work/service.out")
key=$(sed -n 's/^api key: //p' "$work/service.out")
[ -n "$port" ] && [ -n "$key" ] || { cat "$work/service.out" >&2; exit 1; }

python3 - "$port" "$key" "$count" <<'PY'
import http.client, json, sys, time
port, key, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
conn = http.client.HTTPConnection("127.0.0.1", port)
headers = {"Token": key, "Content-Type": "application/json"}
start = time.monotonic()
for i in range(count):
    body = json.dumps({"title": "Build %d finished" % i,
                       "message": "All 128 tests passed on host-%d in %d s" % (i % 40, i % 900),
                       "device_id": "all"})
    try:
        conn.request("POST", "/v1/messages", body, headers)
        reply = conn.getresponse()
    except (http.client.HTTPException, ConnectionError):
        conn.close()  # the service ended the keep-alive connection: send again on a new one
        conn = http.client.HTTPConnection("127.0.0.1", port)
        conn.request("POST", "/v1/messages", body, headers)
        reply = conn.getresponse()
    reply.read()
    if reply.status != 201:
        sys.exit("send %d answered %d" % (i, reply.status))
elapsed = time.monotonic() - start
print("  %d sends: %.1f s, %.0f sends/s, %.2f ms each" % (count, elapsed, count / elapsed,
                                                         elapsed * 1000 / count))
PY
kill "$service"; wait "$service" 2>/dev/null || true; service=
bytes=$(du -cb "$work"/data* | tail -1 | cut -f1)
echo "  data file: $((bytes / 1024)) KiB ($(ls "$work" | grep '^data' | tr '\n' ' '))"
