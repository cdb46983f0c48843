#!/usr/bin/env bash
# `skelmar messages list` on a big account: a loopback server answers with 100,000 messages
# (about 33 MB of JSON, titles of 50 to 60 bytes), compared in one run with the pipeline a user
# would write instead: curl, jq to pick and cut the fields, column to align them.
# Targets: wall time at most 0.25 of the pipeline's; peak memory at most 4 times the reply.
source "$(dirname "$0")/common.sh"
count=${COUNT:-100000}
runs=${RUNS:-10}

python3 - "$count" >"$work/reply.json" <<'PY'
import json, random, sys
random.seed(7)
words = ["deploy", "build", "alert", "backup", "disk", "usage", "finished", "failed", "server",
         "nightly", "release", "ready", "warning", "queue", "latency", "report", "payment"]
out = []
for i in range(int(sys.argv[1])):
    title = ""
    target = random.randint(50, 60)
    while len(title) < target:
        title += random.choice(words) + " "
    out.append({
        "tid": "msg_%08d" % i,
        "title": title[:target],
        "message": "Job %d finished in %d s on host-%d; %d tests passed, %d skipped, artifacts "
                   "uploaded to the release bucket and the changelog was published" %
                   (i, random.randint(1, 900), i % 40, random.randint(100, 9999), i % 17),
        "application": "app_%03d" % (i % 12),
        "device": "dev_%04d" % (i % 300),
        "is_read": i % 3 == 0,
        "created_at": "2026-%02d-%02dT%02d:%02d:%02dZ" % (1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60),
    })
json.dump(out, sys.stdout, separators=(",", ":"))
PY
size=$(stat -c %s "$work/reply.json")
start_reply_server "$work/reply.json"

skelmar="$build/src/skelmar messages list --limit $count"
jqprog='.[] | [.tid, .title[0:30], .application, (if .is_read == true then "✓" else "✗" end), .created_at] | @tsv'
pipeline="curl -s -H 'Token: bench-key' '$url/v1/messages?limit=$count&sort=desc' | jq -r '$jqprog' | column -t -s \$'\\t'"
echo "reply: $((size / 1000)) kB, $count messages"
[ "$($skelmar | wc -l)" -eq $((count + 2)) ] || { echo "skelmar printed the wrong number of lines" >&2; exit 1; }

hyperfine --warmup 1 --runs "$runs" --export-json "$work/times.json" \
  -n skelmar "$skelmar >/dev/null" -n pipeline "$pipeline >/dev/null" >/dev/null 2>&1
jq -r '.results[] | "  \(.command): median \(.median * 1000 | round) ms"' "$work/times.json"
jq -r '"  wall time ratio skelmar/pipeline: \(.results[0].median / .results[1].median * 1000 | round / 1000) (target <= 0.25)"' "$work/times.json"

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }  # kB
mine=$(peak $skelmar)
curlPeak=$(peak curl -s -H 'Token: bench-key' "$url/v1/messages?limit=$count&sort=desc")
curl -s "$url/v1/messages" >"$work/fetched.json"
jqPeak=$(peak jq -r "$jqprog" "$work/fetched.json")
jq -r "$jqprog" "$work/fetched.json" >"$work/rows.tsv"
columnPeak=$(peak column -t -s $'\t' "$work/rows.tsv")
echo "  peak memory skelmar: $((mine / 1024)) MiB ($(awk "BEGIN { printf \"%.2f\", $mine * 1024 / $size }") x the reply; target <= 4)"
echo "  peak memory pipeline (curl + jq + column, all at once): $(((curlPeak + jqPeak + columnPeak) / 1024)) MiB"
