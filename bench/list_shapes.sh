#!/usr/bin/env bash
# Peak memory and time of `skelmar messages list` for list replies of hostile shapes, each against
# its reply's size: 10 million empty objects, a few huge strings, a 20 MB object nested in a shown
# column, 200 MB of tiny rows that differ; then the 100,000-message list at 1k to 300k entries,
# for the time per entry. Target: at most 4 times the reply (or "Error: out of memory"), and a
# time linear in the reply.
# OTHER=path/to/skelmar measures a second build beside this one; SHAPES names some of the shapes.
source "$(dirname "$0")/common.sh"
builds=("$build/src/skelmar")
[ -n "${OTHER:-}" ] && builds+=("$OTHER")
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$work" <<'PY'
import json, random, sys
work = sys.argv[1]
random.seed(3)
def write(name, text):
    with open("%s/%s.json" % (work, name), "w") as f:
        f.write(text)
write("empty-objects", "[" + ",".join(["{}"] * 10_000_000) + "]")
write("huge-strings", json.dumps([{"tid": "m%d" % i, "title": "t" * 20_000_000,
                                    "application": "a" * 20_000_000} for i in range(2)]))
members = ",".join('"k%07d":[%d,{"x":"y"}]' % (i * 7919 % 1_000_000, i % 10) for i in range(1_000_000))
write("nested-object", '[{"tid":"m1","application":{' + members + '}}]')
write("tiny-rows", "[" + ",".join('{"tid":"%x"}' % i for i in range(12_000_000)) + "]")
PY
# start FILE: the reply server on FILE, waiting as long as a big file takes to load.
start() {
  start_reply_server "$1"
  for _ in $(seq 600); do [ -s "$work/port" ] && break; sleep 0.1; done
  url="http://127.0.0.1:$(cat "$work/port")"
  printf '{\n  "api_key": "bench-key-0123456789",\n  "base_url": "%s"\n}' "$url" \
    >"$HOME/.skelmar/config.json"
}
peak() { /usr/bin/time -f '%M %e' "$@" 2>&1 >/dev/null | tail -1; }  # kB seconds
for shape in ${SHAPES:-empty-objects huge-strings nested-object tiny-rows}; do
  size=$(stat -c %s "$work/$shape.json")
  start "$work/$shape.json"
  for b in "${builds[@]}"; do
    read -r kb secs < <(peak "$b" messages list)
    status=$({ "$b" messages list || true; } | head -c 60 | head -1)
    awk -v s="$shape" -v b="$(basename "$b")" -v kb="$kb" -v size="$size" -v t="$secs" -v st="$status" \
      'BEGIN { printf "  %-14s %-8s reply %4d MB: peak %5d MiB = %.2f x the reply, %.2f s; %s\n",
               s, b, size / 1e6, kb / 1024, kb * 1024 / size, t, st }'
  done
  kill "$server"; wait "$server" 2>/dev/null || true; server=
done

for count in 1000 10000 100000 300000; do
  python3 - "$count" >"$work/list.json" <<'PY'
import json, sys
json.dump([{"tid": "msg_%08d" % i, "title": "deploy finished on the release bucket %d" % i,
            "message": "Job %d finished; artifacts uploaded to the release bucket" % i,
            "application": "app_%03d" % (i % 12), "is_read": i % 3 == 0,
            "created_at": "2026-01-01T00:00:00Z"} for i in range(int(sys.argv[1]))], sys.stdout)
PY
  start "$work/list.json"
  for b in "${builds[@]}"; do
    ins=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$b" messages list --limit "$count" 2>&1 >/dev/null | sed -n 's/.*Collected : //p')
    echo "  $count entries, $(basename "$b"): $((ins / count)) instructions per entry"
  done
  kill "$server"; wait "$server" 2>/dev/null || true; server=
done
