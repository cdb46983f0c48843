#!/usr/bin/env bash
# Builds the Linux tarball from this build, unpacks it and checks that it stands on its own: the
# README and the licence at its top, both programs running from the unpacked folder, and the
# service taking cpp-httplib from the tarball's lib/skelmar rather than from the system.
#   tarball_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$work/out" >/dev/null
tarball=$(ls "$work"/out/skelmar-*-linux-*.tar.gz)
tar -xzf "$tarball" -C "$work"
top="$work/$(basename "$tarball" .tar.gz)"
[ -d "$top" ] || { echo "no top folder $(basename "$top") in the tarball"; exit 1; }

for file in README LICENSE bin/skelmar bin/skelmar-service share/man/man1/skelmar.1.gz \
            share/man/man1/skelmar-service.1.gz share/zsh/site-functions/_skelmar \
            share/doc/skelmar/changelog.gz share/doc/skelmar/copyright.cpp-httplib; do
  [ -s "$top/$file" ] || { echo "missing from the tarball: $file"; exit 1; }
done
# The README names the newest glibc version any program or library of the tarball asks for.
glibc=$(objdump -T "$top"/bin/* "$top"/lib/skelmar/* | grep -o 'GLIBC_2\.[0-9]*' | sort -V | tail -1)
grep -q -F "glibc ${glibc#GLIBC_} or later" "$top/README" ||
  { echo "the README does not say that glibc ${glibc#GLIBC_} is needed"; exit 1; }

version=$("$top/bin/skelmar" --version)
service_version=$("$top/bin/skelmar-service" --version)
[ "$service_version" = "${version/skelmar/skelmar-service}" ] ||
  { echo "the programs say: $version / $service_version"; exit 1; }

# The dynamic loader's own account of where each library comes from.
httplib=$(ldd "$top/bin/skelmar-service" | awk '$1 ~ /^libcpp-httplib/ { print $3 }')
[ "$(cd "$(dirname "$httplib")" && pwd -P)" = "$(cd "$top/lib/skelmar" && pwd -P)" ] ||
  { echo "the service loads cpp-httplib from ${httplib:-nowhere}"; exit 1; }
# The client needs nothing beyond the C library: the C++ runtime and its unwinder are built in,
# and libcurl comes at run time. The loader's list, so that a library needed by another one
# counts too.
extra=$(ldd "$top/bin/skelmar" | awk '{ print $1 }' |
        grep -v -E '^(linux-vdso|libc|/lib64/ld-linux-x86-64)\.so' || true)
[ -z "$extra" ] || { echo "the client needs: $extra"; exit 1; }
echo "the tarball stands on its own"
