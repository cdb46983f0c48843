#!/usr/bin/env bash
# Builds the Debian package from this build, installs it into a scratch root with dpkg, runs the
# installed program, checks the completions and the manual page are where each tool looks, and
# removes it again, leaving nothing of it behind.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null
deb=$(ls "$work"/out/skelmar_*.deb)

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# libcurl4 is installed on the machine itself, not in the scratch root's package list.
dpkg() { command dpkg --root="$root" --log=/dev/null --force-not-root --force-depends \
           --force-script-chrootless "$@"; }
dpkg -i "$deb" >/dev/null 2>&1

version=$("$root/usr/bin/skelmar" --version)
[ "$version" = "skelmar version 1.0.0" ] || { echo "installed program says: $version"; exit 1; }
for file in usr/share/man/man1/skelmar.1.gz usr/share/doc/skelmar/copyright \
            usr/share/doc/skelmar/changelog.Debian.gz usr/share/doc/skelmar/changelog.gz \
            usr/share/bash-completion/completions/skelmar \
            usr/share/zsh/vendor-completions/_skelmar usr/share/fish/vendor_completions.d/skelmar.fish; do
  [ -s "$root/$file" ] || { echo "missing after install: /$file"; exit 1; }
done
grep -q '__complete' "$root/usr/share/bash-completion/completions/skelmar" ||
  { echo "the bash completion file is not a completion script"; exit 1; }
# grep -q would stop reading early and, under pipefail, fail dpkg-deb on a closed pipe.
info=$(command dpkg-deb -I "$deb")
grep -q 'Depends: .*libcurl4' <<<"$info" || { echo "no libcurl4 dependency"; exit 1; }
for field in 'Suggests: skelmar-service' 'Multi-Arch: foreign'; do
  grep -q -x " $field" <<<"$info" || { echo "no '$field' field"; exit 1; }
done
zcat "$root/usr/share/doc/skelmar/changelog.gz" | grep -q -x "skelmar ${version##* }" ||
  { echo "the upstream changelog has no entry for this version"; exit 1; }
# A stripped program keeps no compiler identification.
! readelf -S "$root/usr/bin/skelmar" | grep -q -F '.comment' ||
  { echo "the program keeps a .comment section"; exit 1; }

dpkg -r skelmar >/dev/null
left=
# dpkg removes the directories it emptied, /usr itself included.
[ ! -d "$root/usr" ] || left=$(find "$root/usr" -type f)
[ -z "$left" ] || { echo "left behind after removal: $left"; exit 1; }
echo "package installs, runs and removes cleanly"
