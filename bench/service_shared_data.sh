#!/usr/bin/env bash
# The local service's data file with a second user beside it; counts the requests that fail.
#   two services:  a second skelmar-service is started on the same --data file; four clients
#                  send requests (reads and writes in turn) for SECONDS seconds to every service
#                  that started.
#   held write:    one service; four clients send requests for SECONDS seconds while another
#                  process holds a write transaction on the data file for 2 s of them.
# A request fails when it gets a status of 500 or more, or no reply. SERVICE=/path/to/binary
# measures another build of the service; SECONDS_RUN sets the time (default 4).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup" bench
build="$top/build/release"
if [ -z "${SERVICE:-}" ]; then
  [ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target skelmar-service >/dev/null
  SERVICE="$build/service/skelmar-service"
fi
seconds=${SECONDS_RUN:-4}

work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

# start NAME: starts a service on $work/data, its output in $work/NAME.out; sets `port` to its
# port, or to nothing when it did not start.
start() {
  : >"$work/$1.out"
  "$SERVICE" --port 0 --data "$work/data" --api-key bench-key-0123456789 \
    >"$work/$1.out" 2>"$work/$1.err" &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 100); do
    [ "$(wc -l <"$work/$1.out")" -ge 2 ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  port=$(sed -n 's/^listening on http:\/\/127.0.0.1://p' "$work/$1.out")
}

# load HOLD PORT...: four clients for $seconds s spread over the ports; with HOLD=1 another
# process holds a write transaction on the data file from 0.5 s to 2.5 s.
load() {
  python3 - "$work/data" "$seconds" "$@" <<'PY'
import http.client, sqlite3, sys, threading, time
data, seconds, hold, ports = sys.argv[1], float(sys.argv[2]), sys.argv[3] == "1", sys.argv[4:]
headers = {"Token": "bench-key-0123456789", "Content-Type": "application/json"}
counts = {"total": 0, "failed": 0, "failed reads": 0, "reads": 0, "slowest read": 0.0}
lock = threading.Lock()
end = time.monotonic() + seconds

def client(port):
    conn = http.client.HTTPConnection("127.0.0.1", int(port), timeout=30)
    i = 0
    while time.monotonic() < end:
        i += 1
        read = i % 2 == 0
        method, path, body = ("GET", "/v1/messages?limit=5", None) if read else \
            ("POST", "/v1/messages", '{"title":"t","message":"m %d"}' % i)
        status = 0
        began = time.monotonic()
        for attempt in range(2):  # a keep-alive connection the service ended: once more
            try:
                conn.request(method, path, body, headers)
                reply = conn.getresponse()
                reply.read()
                status = reply.status
                break
            except (http.client.HTTPException, ConnectionError, TimeoutError):
                conn.close()
                conn = http.client.HTTPConnection("127.0.0.1", int(port), timeout=30)
        with lock:
            counts["total"] += 1
            counts["reads"] += read
            if read:
                counts["slowest read"] = max(counts["slowest read"], time.monotonic() - began)
            if status == 0 or status >= 500:
                counts["failed"] += 1
                counts["failed reads"] += read

def neighbour():
    time.sleep(0.5)
    db = sqlite3.connect(data, isolation_level=None, timeout=10)
    db.execute("BEGIN IMMEDIATE")
    db.execute("INSERT INTO applications (tid, name, color, is_active, created_at) "
               "VALUES ('app_neighbour', 'neighbour', '#000000', 1, '2026-01-01T00:00:00Z')")
    time.sleep(2)
    db.execute("COMMIT")
    db.close()

threads = [threading.Thread(target=client, args=(ports[i % len(ports)],)) for i in range(4)]
if hold:
    threads.append(threading.Thread(target=neighbour))
for t in threads: t.start()
for t in threads: t.join()
print("  %d of %d requests failed (%d of %d reads); the slowest read took %.2f s" % (
      counts["failed"], counts["total"], counts["failed reads"], counts["reads"],
      counts["slowest read"]))
PY
}

echo "two services on one data file, ${seconds} s:"
start first
first=$port
[ -n "$first" ] || { cat "$work/first.out" "$work/first.err" >&2; exit 1; }
start second
second=$port
if [ -n "$second" ]; then
  echo "  the second service started too"
  load 0 "$first" "$second"
else
  echo "  the second service did not start: $(cat "$work/second.err")"
  load 0 "$first"
fi
for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
pids=()
rm -f "$work"/data*

echo "one service, another process holding a write transaction for 2 s, ${seconds} s:"
start only
[ -n "$port" ] || { cat "$work/only.out" "$work/only.err" >&2; exit 1; }
load 1 "$port"
for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
pids=()
