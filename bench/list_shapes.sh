#!/usr/bin/env bash
# Peak memory and time of `skelmar messages list` for list replies of hostile shapes, each against
# its reply's size: 10 million empty objects, a few huge strings, a 20 MB object nested in a shown
# column, 200 MB of tiny rows that differ; then the list of bench/messages_reply.py at 1k to 300k
# entries, for the CPU time and the instructions per entry. Target: at most 4 times the reply (or
# "Error: out of memory"), and a time linear in the reply.
# OTHER=path/to/skelmar measures a second build beside this one; SHAPES names some of the shapes
# and SIZES some list sizes ("none" for neither).
source "$(dirname "$0")/common.sh"
builds=("$build/src/skelmar")
[ -n "${OTHER:-}" ] && builds+=("$OTHER")
shapes=${SHAPES:-empty-objects huge-strings nested-object tiny-rows}
[ "$shapes" = none ] && shapes=
sizes=${SIZES:-1000 10000 100000 300000}
[ "$sizes" = none ] && sizes=
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

# Only the shapes asked for are written: together they take over 400 MB.
python3 - "$work" $shapes <<'PY'
import json, random, sys
work = sys.argv[1]
random.seed(3)
def write(name, make):
    if name in sys.argv[2:]:
        with open("%s/%s.json" % (work, name), "w") as f:
            f.write(make())
write("empty-objects", lambda: "[" + ",".join(["{}"] * 10_000_000) + "]")
write("huge-strings", lambda: json.dumps([{"tid": "m%d" % i, "title": "t" * 20_000_000,
                                           "application": "a" * 20_000_000} for i in range(2)]))
members = lambda: ",".join('"k%07d":[%d,{"x":"y"}]' % (i * 7919 % 1_000_000, i % 10) for i in range(1_000_000))
write("nested-object", lambda: '[{"tid":"m1","application":{' + members() + '}}]')
write("tiny-rows", lambda: "[" + ",".join('{"tid":"%x"}' % i for i in range(12_000_000)) + "]")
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
for shape in $shapes; do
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

# The time per entry: CPU time (user and system, best of three runs) and instructions counted by
# cachegrind, each whole and as the cost of the entries added since the size before. Every run must
# end well and print a row for every entry. Under valgrind the program runs many times slower, and
# its 30-second limit on a request covers the reading of the list, which is made as the reply
# arrives: on a busy machine a run of 100k entries and more may not finish in time, and then counts
# no instructions (rather than those of the part it read).
cpu() {  # milliseconds of CPU time of one run
  perf stat -x, -e task-clock -o "$work/stat" -- "$@" >"$work/out"
  sed -n 's/^\([0-9.]*\),msec,task-clock.*/\1/p' "$work/stat"
}
rows_ok() { [ "$(wc -l <"$work/out")" -eq $(($1 + 2)) ]; }
declare -A lastCount lastMs lastIns
for count in $sizes; do
  python3 "$(dirname "$0")/messages_reply.py" "$count" >"$work/list.json"
  start "$work/list.json"
  for b in "${builds[@]}"; do
    name=$(basename "$b")
    [ "$b" = "${OTHER:-}" ] && name=$OTHER
    best=
    for _ in 1 2 3; do
      ms=$(cpu "$b" messages list --limit "$count")
      rows_ok "$count" || { echo "  $count entries, $b: printed $(wc -l <"$work/out") lines: $(head -c 200 "$work/out")" >&2; exit 1; }
      best=$(awk -v a="$ms" -v b="$best" 'BEGIN { print (b == "" || a < b) ? a : b }')
    done
    ins=$(valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$b" messages list \
            --limit "$count" 2>&1 >"$work/out" | sed -n 's/.*I *refs: *//p' | tr -d , || true)
    rows_ok "$count" || ins=
    line=$(awk -v n="$count" -v ms="$best" -v ins="$ins" -v n0="${lastCount[$b]:-}" -v ms0="${lastMs[$b]:-}" \
                -v ins0="${lastIns[$b]:-}" 'BEGIN {
      printf "%.0f ns CPU per entry (%.1f ms)", ms * 1e6 / n, ms
      if (n0 != "") printf ", %.0f ns per entry added", (ms - ms0) * 1e6 / (n - n0)
      if (ins == "") { printf "; instructions not counted: the run under valgrind did not end well"; exit }
      printf "; %d instructions per entry", ins / n
      if (n0 != "" && ins0 != "") printf ", %d per entry added", (ins - ins0) / (n - n0)
    }')
    [ -z "$ins" ] && line="$line ($(head -1 "$work/out" | head -c 120))"
    echo "  $count entries, $name: $line"
    lastCount[$b]=$count lastMs[$b]=$best lastIns[$b]=$ins
  done
  kill "$server"; wait "$server" 2>/dev/null || true; server=
done
