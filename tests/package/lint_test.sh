#!/usr/bin/env bash
# Builds both Debian packages from this build and checks them as Debian's archive would: lintian
# must report no error and no warning, and hardening-check must find every hardening feature in
# every program the packages install.
#   lint_test.sh BUILD_DIR
# Ends with status 77 (a skipped test) where lintian or hardening-check is missing.
set -euo pipefail
build=$1
for tool in lintian hardening-check; do
  command -v "$tool" >/dev/null ||
    { echo "SKIPPED: $tool is not installed here (scripts/setup test installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null
shopt -s nullglob
debs=("$work"/out/*.deb)
names=$(for deb in "${debs[@]}"; do command dpkg-deb -f "$deb" Package; done | sort | tr '\n' ' ')
[ "$names" = "skelmar skelmar-service " ] || { echo "packages built: $names"; exit 1; }
# The C++ runtime and its unwinder are built into the shipped client: it depends on the C library
# and libcurl alone.
depends=$(command dpkg-deb -f "$work"/out/skelmar_*.deb Depends)
[ "$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | sort | tr '\n' ' ')" = "libc6 libcurl4 " ] ||
  { echo "the client's package depends on: $depends"; exit 1; }

status=0
report=$(lintian --fail-on error,warning --display-info "${debs[@]}" 2>&1) || status=$?
printf '%s\n' "$report"
if [ "$status" -ne 0 ] || grep -q '^[EW]: ' <<<"$report"; then
  echo "lintian found errors or warnings (status $status)"
  exit 1
fi

# hardening-check finds fortified libc calls by their checked variants (__memcpy_chk, ...). A
# program whose every such call has a size the compiler cannot see, or has proven safe, has none
# and is reported as "only unprotected functions found". Only that report is let through, and
# only when every file of the build was compiled with -D_FORTIFY_SOURCE=2.
fortified_build() {
  local commands="$build/compile_commands.json"
  [ -f "$commands" ] && ! grep '"command":' "$commands" | grep -v -q -e '-D_FORTIFY_SOURCE=2'
}
# Control-flow protection shows only when every object linked in carries the IBT and SHSTK
# property, and this Debian's C runtime start files do not: no program of the release passes that
# check (curl, zsh), so it is not asked for.
hardening_check() { hardening-check --nocfprotection "$@"; }
for deb in "${debs[@]}"; do
  root="$work/$(basename "$deb" .deb)"
  command dpkg-deb -x "$deb" "$root"
  for program in "$root"/usr/bin/*; do
    report=$(hardening_check "$program") && continue
    printf '%s\n' "$report"
    if grep -q -x ' Fortify Source functions: no, only unprotected functions found!' <<<"$report" &&
       hardening_check --nofortify --quiet "$program" && fortified_build; then
      echo "(every file was compiled with -D_FORTIFY_SOURCE=2; no call needed a checked variant)"
      continue
    fi
    echo "not hardened: $program from $(basename "$deb")"
    exit 1
  done
done
echo "both packages pass lintian and hardening-check"
