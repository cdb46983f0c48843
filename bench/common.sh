# Shared by the benchmark scripts (sourced): installs what they need, builds the release program
# and the reply server, and gives a scratch folder and a loopback server answering with a file.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/setup" bench
build="$top/build/release"
. "$top/scripts/build-folders.sh"
configure_build release -DSKELMAR_BENCH=ON
cmake --build "$build" --target skelmar bench-reply-server >/dev/null

work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

# start_reply_server FILE: serves FILE on a free port; sets `url` and a HOME whose configuration
# points skelmar at it.
start_reply_server() {
  "$build/bench/bench-reply-server" "$1" >"$work/port" &
  server=$!
  for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
  url="http://127.0.0.1:$(cat "$work/port")"
  export HOME="$work/home"
  mkdir -p "$HOME/.skelmar"
  printf '{\n  "api_key": "bench-key-0123456789",\n  "base_url": "%s"\n}' "$url" \
    >"$HOME/.skelmar/config.json"
}
