#!/usr/bin/env bash
# Runs the Windows program under wine as a user gets it: the .zip that cpack makes in the
# mingw-w64 build, unpacked into a clean folder. Checks the zip's files, then what only the
# Windows build does: the version line, the configuration path taken from USERPROFILE
# (non-ASCII included), the file written there and its size limit, console output through the
# wide-character interface, and the notice shown when the desktop shell (explorer.exe) started
# the program.
# Last, requests through the libcurl-x64.dll in the zip: against the local service of the Linux
# build (sign-in, profile, a send, a list, an error reply, a refused connection) and against a
# small server of the tests whose reply comes compressed with gzip, and over HTTPS with Windows'
# own TLS against openssl's test server.
#   tests/windows/run_under_wine.sh build/windows build/release
# One temporary wine prefix serves every check; its first start takes several seconds and is
# reported. Exits 1 when a check fails, 2 when wine or a build is missing.
set -euo pipefail

usage="usage: run_under_wine.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR"
build=$(cd "${1:?$usage}" && pwd)
linux=$(cd "${2:?$usage}" && pwd)
launcher=$build/tests/windows/desktop/explorer.exe
service=$linux/service/skelmar-service
gzipServer=$linux/tests/windows/skelmar-gzip-reply-server
for f in "$build/CPackConfig.cmake" "$launcher" "$service" "$gzipServer"; do
  [ -f "$f" ] || { echo "run_under_wine: $f is missing: build both builds first" >&2; exit 2; }
done

# Debian's wine64 package installs the loader outside PATH; the wine package adds a wrapper.
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || { echo "run_under_wine: wine is not installed" >&2; exit 2; }
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

tmp=$(mktemp -d)
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
servers=()
cleanup() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# The zip as cpack makes it from the build, unpacked where nothing else is.
cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; exit 1; }
zip=$(echo "$tmp"/package/skelmar-*-windows-x86_64.zip)
mkdir "$tmp/unpacked"
(cd "$tmp/unpacked" && cmake -E tar xf "$zip")
top=$(basename "$zip" .zip)
exe=$tmp/unpacked/$top/bin/skelmar.exe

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

check "the zip holds the program, libcurl, the README and the licences" \
  "$(printf '%s\n' LICENSE-curl.txt LICENSE-zlib.txt LICENSE.txt README.txt bin/libcurl-x64.dll \
     bin/skelmar.exe)" \
  "$(cd "$tmp/unpacked" && find . -type f | sed "s|^\./$top/||" | LC_ALL=C sort)"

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

# Requests, in a home of their own, to servers that print their address once they listen. wine
# hands the environment on to Windows programs: this machine's certificate settings stay out.
unset SSL_CERT_FILE SSL_CERT_DIR
startServer() {  # startServer NAME PATTERN PROGRAM ARGS...: waits for a line matching PATTERN
  local name=$1 pattern=$2; shift 2
  "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  servers+=($!)
  for _ in $(seq 100); do
    grep -q "$pattern" "$tmp/$name.out" && return 0
    sleep 0.1
  done
  echo "run_under_wine: $name did not start:" >&2
  cat "$tmp/$name.err" >&2
  exit 1
}
# Runs skelmar.exe in the requests' home; prints standard output with Windows' line ends taken
# away and the exit status on a last line of its own.
requestHome=$tmp/requests
mkdir "$requestHome"
request() {
  local status=0 out
  out=$(inProfile "$(windowsPath "$requestHome")" "$@") || status=$?
  printf '%s\n(status %s)' "$(tr -d '\r' <<<"$out")" "$status"
}

startServer service '^api key: ' "$service" --port 0
servicePid=${servers[-1]}
serviceUrl=$(sed -n 's/^listening on //p' "$tmp/service.out")
key=$(sed -n 's/^api key: //p' "$tmp/service.out")
inProfile "$(windowsPath "$requestHome")" config set base_url "$serviceUrl" >/dev/null

check "auth checks the key with the service and stores it" \
  "$(printf '✓ Successfully authenticated!\n  Config saved to: %s\\.skelmar\\config.json\n(status 0)' \
     "$(windowsPath "$requestHome")")" \
  "$(request auth "$key")"
check "profile shows the service's account" \
  "$(printf '%s\n' 'Profile Information:' '──────────────────────────────────────' \
     '  Username:          local' '  Email:             local@localhost' \
     '  Email Verified:    true' '  Subscription:      Free' '(status 0)')" \
  "$(request profile)"

# The message's text leaves as UTF-8 from the Windows command line and comes back intact.
sent=$(request send -t Wine-hello -m Grüße-aus-wine)
tid=$(sed -n 's/^  TID: //p' <<<"$sent")
check "send posts a message and shows its TID" \
  "$(printf '✓ Message sent successfully!\n  TID: %s\n(status 0)' "$tid")" "$sent"
check "the TID is the service's" "yes" "$([[ $tid == msg_* ]] && echo yes || echo "no: '$tid'")"
check "messages list shows the one message sent" \
  "$(printf '%s\n' "$tid Wine-hello" '(status 0)')" \
  "$(request messages list | awk 'NR > 2 { print $1, $2 }')"
check "messages get shows the text as sent" "  Message:       Grüße-aus-wine" \
  "$(request messages get "$tid" | grep '^  Message:')"
check "an error reply of the service is shown with its status" \
  "$(printf 'Error: API error (404): not found\n(status 1)')" \
  "$(request messages get msg_missing)"

# With the service gone the transport's fault is reported after the request's method and URL.
kill "$servicePid"
wait "$servicePid" 2>/dev/null || true
check "a refused connection fails the request" \
  "$(printf 'Error: request failed: Get "%s/v1/auth/profile": ...\n(status 1)' "$serviceUrl")" \
  "$(request profile | sed -E '1s/^(Error: request failed: Get "[^"]*": ).+$/\1.../')"

startServer gzip '^http://' "$gzipServer"
inProfile "$(windowsPath "$requestHome")" config set base_url "$(cat "$tmp/gzip.out")" >/dev/null
check "a reply compressed with gzip is decoded" \
  "$(printf '%s\n' 'Profile Information:' '──────────────────────────────────────' \
     '  Username:          gzip-user-ü' '  Email:             gzip@example.com' \
     '  Email Verified:    true' '  Subscription:      Compressed' '(status 0)')" \
  "$(request profile)"

# HTTPS through Windows' own TLS. openssl's test server answers a path with the file of that
# name under its folder, here a whole HTTP reply; its certificate is its own authority. wine's
# Schannel does not check a certificate against Windows' store on its own, so both checks name a
# bundle in SSL_CERT_FILE, which libcurl checks the chain against through Windows' certificate
# functions: one with another authority only, one with the server's.
tls=$tmp/tls
mkdir -p "$tls/www/v1/auth"
for name in server other; do
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=127.0.0.1 $name" \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$tls/$name.key" -out "$tls/$name.pem" \
    >"$tls/req.log" 2>&1 || { cat "$tls/req.log" >&2; exit 1; }
done
body='{"username":"tls-user","email":"tls@example.com","email_verified":false}'
printf 'HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s' \
  "${#body}" "$body" >"$tls/www/v1/auth/profile"
startServer tls '^ACCEPT ' sh -c 'cd "$1" && exec openssl s_server -accept 127.0.0.1:0 \
  -cert ../server.pem -key ../server.key -HTTP' tls "$tls/www"
tlsUrl=https://$(sed -n 's/^ACCEPT //p' "$tmp/tls.out")
inProfile "$(windowsPath "$requestHome")" config set base_url "$tlsUrl" >/dev/null
check "HTTPS: a certificate of another authority is refused" \
  "$(printf 'Error: request failed: Get "%s/v1/auth/profile": %s...\n(status 1)' "$tlsUrl" \
     "the server's certificate could not be verified")" \
  "$(SSL_CERT_FILE=$(windowsPath "$tls/other.pem") request profile |
     sed -E '1s/(could not be verified).+$/\1.../')"
check "HTTPS: the certificate named in SSL_CERT_FILE is trusted" \
  "$(printf '%s\n' 'Profile Information:' '──────────────────────────────────────' \
     '  Username:          tls-user' '  Email:             tls@example.com' \
     '  Email Verified:    false' '  Subscription:      Free' '(status 0)')" \
  "$(SSL_CERT_FILE=$(windowsPath "$tls/server.pem") request profile)"

if [ "$failures" -gt 0 ]; then
  echo "run_under_wine: $failures check(s) failed" >&2
  exit 1
fi
