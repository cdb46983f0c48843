#!/usr/bin/env bash
# Runs the cross-built Windows program under wine and checks what only the Windows build does:
# the version line, the configuration path taken from USERPROFILE (non-ASCII included), the file
# written there and its size limit, console output through the wide-character interface, and the
# notice shown when the desktop shell (explorer.exe) started the program.
#   tests/windows/run_under_wine.sh build/windows
# One temporary wine prefix serves every check; its first start takes several seconds and is
# reported. Exits 1 when a check fails, 2 when wine is missing.
set -euo pipefail

build=$(cd "${1:?usage: run_under_wine.sh BUILD_DIR}" && pwd)
exe=$build/src/skelmar.exe
launcher=$build/tests/windows/desktop/explorer.exe
[ -f "$exe" ] && [ -f "$launcher" ] || { echo "run_under_wine: build $build first" >&2; exit 2; }

# Debian's wine64 package installs the loader outside PATH; the wine package adds a wrapper.
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "run_under_wine: wine is not installed" >&2; exit 2; }
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

tmp=$(mktemp -d)
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# A Linux path as wine shows it to Windows programs (drive Z: is the root).
windowsPath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
exeW=$(windowsPath "$exe")
home=$tmp/home-ü
homeW=$(windowsPath "$home")
mkdir -p "$home"

failures=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/     /' || true
    failures=$((failures + 1))
  fi
}
# Runs skelmar.exe through cmd.exe with USERPROFILE set (wine sets its own before a program
# starts); the status of the last command is cmd's own.
inProfile() {  # inProfile USERPROFILE ARGS...
  local profile=$1; shift
  "$wine" cmd /c "set USERPROFILE=$profile&&$exeW $*"
}

start=$(date +%s%N)
"$wine" wineboot --init >"$tmp/wineboot.log" 2>&1 || { cat "$tmp/wineboot.log" >&2; exit 1; }
echo "wine prefix ready in $(( ($(date +%s%N) - start) / 1000000 )) ms"

status=0; out=$("$wine" "$exe" --version) || status=$?
check "--version prints the version" "skelmar version 1.0.0 (status 0)" "$out (status $status)"

configPath() { sed -n 's/^  Config Path:  //p' | tr -d '\r'; }
out=$(inProfile "$homeW" config | configPath)
check "config shows the path under USERPROFILE" "$homeW\\.skelmar\\config.json" "$out"
out=$(inProfile "" config | configPath)
check "config without USERPROFILE uses .skelmar here" ".skelmar" "$out"

# The file is created (with its directory), then replaced; the words arrive as UTF-8.
inProfile "$homeW" config set base_url https://first.example >/dev/null
status=0; out=$(inProfile "$homeW" config set base_url https://пример.example/ü) || status=$?
check "config set succeeds" "✓ Config 'base_url' updated successfully! (status 0)" \
  "$(tr -d '\r' <<<"$out") (status $status)"
check "the configuration file holds the new value" \
  "$(printf '{\n  "api_key": "",\n  "base_url": "https://пример.example/ü"\n}')" \
  "$(cat "$home/.skelmar/config.json" 2>&1)"
check "no temporary file is left, the lock file stays" "$(printf 'config.json\nconfig.json.lock')" \
  "$(ls -A "$home/.skelmar")"

# A temporary file of a run killed over a minute ago goes with the next save; a second name of
# the file (a hard link) still shows the same file afterwards.
touch -d '2 minutes ago' "$home/.skelmar/.config.json.tmp-1234-0"
ln "$home/.skelmar/config.json" "$home/second-name.json"
inProfile "$homeW" config set api_key linked-key >/dev/null
check "an old temporary file is removed" "$(printf 'config.json\nconfig.json.lock')" \
  "$(ls -A "$home/.skelmar")"
check "a hard link stays the same file" "$(cat "$home/.skelmar/config.json")" \
  "$(cat "$home/second-name.json")"
rm "$home/second-name.json"

# A huge (sparse) file is refused from its size at start-up, not read whole.
cp "$home/.skelmar/config.json" "$tmp/kept.json"
truncate -s 1G "$home/.skelmar/config.json"
status=0; inProfile "$homeW" --version >"$tmp/out" 2>"$tmp/err" || status=$?
check "a configuration file over 1 MiB is refused" \
  "Error loading config: failed to read config: read $homeW\\.skelmar\\config.json: file too large (more than 1048576 bytes) (status 1)" \
  "$(tr -d '\r' <"$tmp/err") (status $status)"
cp "$tmp/kept.json" "$home/.skelmar/config.json"

# On a console (here a pseudo-terminal that wine turns into one) the text goes out through the
# wide-character interface and arrives intact; UTF-8 bytes written as they are would be read in
# the console's code page and garbled.
out=$(script -qec "$wine cmd /c 'set USERPROFILE=$homeW&&$exeW config'" /dev/null |
      tr -d '\r' | grep -a -e '─' -e 'API URL' | sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g') || true
check "console output keeps its characters" \
  "$(printf '%s\n' '──────────────────────────────────────' '  API URL:      https://пример.example/ü')" \
  "$out"

# Started by explorer.exe: the notice on standard error, a 5-second wait, status 1, no command.
start=$(date +%s%N)
status=0; "$wine" "$launcher" "$exeW" --version >"$tmp/out" 2>"$tmp/err" || status=$?
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
check "desktop start shows the notice and ends with status 1" \
  "$(printf 'This is a command line tool.\n\nYou need to open cmd.exe and run it from there.\n') (status 1)" \
  "$(tr -d '\r' <"$tmp/err") (status $status)"
check "desktop start runs no command" "" "$(cat "$tmp/out")"
check "desktop start waits 5 seconds" "yes" "$([ "$elapsed" -ge 5000 ] && echo yes || echo "no: $elapsed ms")"

if [ "$failures" -gt 0 ]; then
  echo "run_under_wine: $failures check(s) failed" >&2
  exit 1
fi
