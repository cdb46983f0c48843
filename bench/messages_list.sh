#!/usr/bin/env bash
# `skelmar messages list` on a big account: a loopback server answers with 100,000 messages
# (about 33 MB of JSON, titles of 50 to 60 bytes), compared in one run with the pipeline a user
# would write instead: curl, jq to pick and cut the fields, column to align them.
# Targets: wall time at most 0.25 of the pipeline's; peak memory at most 4 times the reply.
source "$(dirname "$0")/common.sh"
count=${COUNT:-100000}
runs=${RUNS:-10}

python3 "$(dirname "$0")/messages_reply.py" "$count" >"$work/reply.json"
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
