#!/usr/bin/env bash
# `skelmar messages list` against the transfer itself: the same reply (100,000 messages, about
# 33 MB, as in messages_list.sh) fetched by `curl -s -o /dev/null`, the two run in turns in one
# process tree. Prints the medians of CPU time (user + system) and wall time of each side, their
# ratios, and skelmar's peak memory against the reply's size.
# Targets: CPU at most 2.5 times curl's; peak memory below the reply's size.
# OTHER=path/to/skelmar adds a second skelmar to the same turns (an older build, say).
source "$(dirname "$0")/common.sh"
count=${COUNT:-100000}
runs=${RUNS:-15}

python3 "$(dirname "$0")/messages_reply.py" "$count" >"$work/reply.json"
size=$(stat -c %s "$work/reply.json")
start_reply_server "$work/reply.json"
echo "reply: $((size / 1000)) kB, $count messages; load: $(cut -d' ' -f1-3 /proc/loadavg)"

declare -A cmd=(
  [skelmar]="$build/src/skelmar messages list --limit $count"
  [curl]="curl -s -o /dev/null -H Token:bench-key $url/v1/messages?limit=$count"
)
sides=(skelmar curl)
if [ -n "${OTHER:-}" ]; then cmd[other]="$OTHER messages list --limit $count"; sides+=(other); fi

# One run: "cpu-seconds wall-seconds peak-kB" on a line of its own; the CPU time (user + system)
# from perf's task clock, which has a far finer grain than the kernel's rusage ticks.
measure() {
  /usr/bin/time -f '%e %M' -o "$work/t" perf stat -x, -e task-clock -o "$work/p" $1 >/dev/null
  echo "$(awk -F, '/task-clock/ { print $1 / 1000 }' "$work/p") $(cat "$work/t")"
}
for side in "${sides[@]}"; do measure "${cmd[$side]}" >/dev/null; done  # warm up
for _ in $(seq "$runs"); do
  for side in "${sides[@]}"; do measure "${cmd[$side]}" >>"$work/$side"; done
done
declare -A cpu wall peak
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for side in "${sides[@]}"; do
  cpu[$side]=$(cut -d' ' -f1 "$work/$side" | median)
  wall[$side]=$(cut -d' ' -f2 "$work/$side" | median)
  peak[$side]=$(cut -d' ' -f3 "$work/$side" | sort -g | tail -1)
  echo "  $side: CPU median ${cpu[$side]} s, wall median ${wall[$side]} s, peak $((peak[$side] / 1024)) MiB"
done
for side in "${sides[@]}"; do
  [ "$side" = curl ] && continue
  awk -v n="$side" -v c="${cpu[$side]}" -v cc="${cpu[curl]}" -v w="${wall[$side]}" -v wc="${wall[curl]}" \
    -v p="${peak[$side]}" -v s="$size" 'BEGIN {
      printf "  %s/curl: CPU %.2f (target <= 2.5), wall %.2f; peak memory %.2f x the reply (target < 1)\n",
        n, (cc > 0 ? c / cc : 0), (wc > 0 ? w / wc : 0), p * 1024 / s }'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
