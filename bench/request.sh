#!/usr/bin/env bash
# One request to a loopback server, made through skelmar's request layer and by the curl command
# with the same headers, timed in one run; prints both medians and their ratio (target: <= 1.1).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup" bench
build="$top/build/release"
[ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target skelmar-request bench-reply-server >/dev/null

work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
printf '%s' '{"username":"bench","email":"bench@example.com","email_verified":true,"subscription_status":"active"}' >"$work/reply.json"
"$build/bench/bench-reply-server" "$work/reply.json" >"$work/port" &
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
url="http://127.0.0.1:$(cat "$work/port")"

hyperfine -N --warmup 20 --runs "${RUNS:-300}" --export-json "$work/times.json" \
  -n skelmar "$build/bench/skelmar-request $url /v1/auth/profile bench-key" \
  -n curl "curl -s --compressed -H 'Token: bench-key' -H 'Content-Type: application/json' $url/v1/auth/profile" \
  >/dev/null
jq -r '.results[] | "\(.command): median \(.median * 1000 | . * 100 | round / 100) ms"' "$work/times.json"
jq -r '(.results[0].median / .results[1].median) as $r | "ratio skelmar/curl: \($r * 1000 | round / 1000)"' "$work/times.json"
