#!/usr/bin/env bash
# Checks that the Windows build refuses release tarballs of curl and zlib that are missing or
# whose SHA-256 sum is not the expected one, with an error that names the file (and both sums)
# when it is configured. Takes the tarballs from the folder the given Windows build uses.
#   tests/windows/vendor_sums.sh build/windows
# Exits 1 when a check fails, 2 when the build is missing.
set -euo pipefail

build=$(cd "${1:?usage: vendor_sums.sh WINDOWS_BUILD_DIR}" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
vendor=$(sed -n 's/^SKELMAR_VENDOR_DIR:PATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
[ -n "$vendor" ] || { echo "vendor_sums: configure $build first" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failures=0
# expect NAME PATTERN...: configures a Windows build with the tarballs in $tmp/vendor; it must
# fail, and its error output (lines joined) must match every PATTERN (extended regular expressions).
expect() {
  local name=$1; shift
  local out
  if out=$(cmake -S "$source" -B "$tmp/build" -G Ninja --toolchain "$source/cmake/mingw-w64.cmake" \
             -DSKELMAR_TESTS=OFF -DSKELMAR_BENCH=OFF -DSKELMAR_VENDOR_DIR="$tmp/vendor" 2>&1); then
    echo "FAIL $name: the configuration succeeded"
    failures=$((failures + 1))
    return
  fi
  out=$(tr -s ' \n' ' ' <<<"$out")
  for pattern in "$@"; do
    if ! grep -qE -- "$pattern" <<<"$out"; then
      echo "FAIL $name: no match for $pattern in:"
      echo "$out" | sed 's/^/     /'
      failures=$((failures + 1))
      return
    fi
  done
  echo "ok   $name"
}

mkdir "$tmp/vendor"
cp "$vendor"/curl-*.tar.xz "$vendor"/zlib-*.tar.xz "$tmp/vendor/"
chmod u+w "$tmp"/vendor/*
zlib=$(basename "$tmp"/vendor/zlib-*.tar.xz)
expected=$(sha256sum "$tmp/vendor/$zlib" | cut -d' ' -f1)
printf 'x' >>"$tmp/vendor/$zlib"
found=$(sha256sum "$tmp/vendor/$zlib" | cut -d' ' -f1)
expect "a tarball with another sum is refused, with both sums" \
  "$tmp/vendor/$zlib has the wrong SHA-256 sum" "expected $expected" "found $found"

curl=$(basename "$tmp"/vendor/curl-*.tar.xz)
rm "$tmp/vendor/$curl"
expect "a missing tarball is named" "$curl is not in $tmp/vendor"

if [ "$failures" -gt 0 ]; then
  echo "vendor_sums: $failures check(s) failed" >&2
  exit 1
fi
