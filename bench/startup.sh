#!/usr/bin/env bash
# Start-up costs, measured in one run on this machine (hyperfine, medians):
#  1. one request to a loopback server through skelmar's request layer against the curl command
#     making the same request (target: ratio at most 1.1);
#  2. runs that make no request (skelmar --version, skelmar config, skelmar messages --help)
#     against a C program that prints one line (target: ratio at most 1.5).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup" bench
build="$top/build/release"
[ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target skelmar skelmar-request bench-reply-server >/dev/null
runs=${RUNS:-300}

work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
ratio() {  # the median of the first command over that of the second, from hyperfine's JSON
  jq -r '.results[] | "  \(.command): median \(.median * 100000 | round / 100) ms"' "$1"
  jq -r '"  ratio: \(.results[0].median / .results[1].median * 1000 | round / 1000)"' "$1"
}

echo "one request: skelmar's request layer / curl"
printf '%s' '{"username":"bench","email":"bench@example.com","email_verified":true,"subscription_status":"active"}' >"$work/reply.json"
"$build/bench/bench-reply-server" "$work/reply.json" >"$work/port" &
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
url="http://127.0.0.1:$(cat "$work/port")"
hyperfine -N --warmup 20 --runs "$runs" --export-json "$work/request.json" \
  -n skelmar "$build/bench/skelmar-request $url /v1/auth/profile bench-key" \
  -n curl "curl -s --compressed -H 'Token: bench-key' -H 'Content-Type: application/json' $url/v1/auth/profile" \
  >/dev/null 2>&1
ratio "$work/request.json"

echo "no request: skelmar / a C program printing one line"
printf '#include <stdio.h>\nint main(void) { puts("skelmar version 1.0.0"); return 0; }\n' >"$work/hello.c"
cc -O2 -o "$work/hello" "$work/hello.c"
mkdir -p "$work/home/.skelmar"
printf '{\n  "api_key": "bench-key-0123456789",\n  "base_url": "%s"\n}' "$url" >"$work/home/.skelmar/config.json"
for args in "--version" "config" "messages --help"; do
  HOME="$work/home" hyperfine -N --warmup 20 --runs "$runs" --export-json "$work/startup.json" \
    -n "skelmar $args" "$build/src/skelmar $args" -n "C program" "$work/hello" >/dev/null 2>&1
  ratio "$work/startup.json"
done
