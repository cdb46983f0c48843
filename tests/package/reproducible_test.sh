#!/usr/bin/env bash
# Builds the packages of this build's configuration a second time, from scratch in another
# folder, and checks that every package comes out the same byte for byte, and so does the list
# of their SHA-256 digests (SHA256SUMS). The second build compiles through the compiler cache
# when there is one, so it costs little more than linking.
#   reproducible_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
# The second build goes beside the first, so that both see the sources and their own folders
# along the same relative paths: a compiler cache with a base folder (CCACHE_BASEDIR) then finds
# what the first one compiled.
again=$(mktemp -d "$build-again.XXXXXX")
work=$(mktemp -d)
trap 'rm -rf "$again" "$work"' EXIT

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
source_dir=$(cached CMAKE_HOME_DIRECTORY)
options=(-G "$(cached CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)"
         -DSKELMAR_WERROR="$(cached SKELMAR_WERROR)")
toolchain=$(cached CMAKE_TOOLCHAIN_FILE)
[ -z "$toolchain" ] || options+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
# The packaged programs and files alone: no tests, no benchmark programs.
cmake -S "$source_dir" -B "$again" "${options[@]}" -DSKELMAR_TESTS=OFF -DSKELMAR_BENCH=OFF >/dev/null
log=$(cmake --build "$again" 2>&1) || { printf '%s\n' "$log"; exit 1; }

package() {
  local log
  log=$(cpack --config "$1/CPackConfig.cmake" -B "$2" 2>&1) || { printf '%s\n' "$log"; exit 1; }
  rm -rf "$2/_CPack_Packages"
  (cd "$2" && sha256sum -- * >SHA256SUMS)
}
package "$build" "$work/first"
package "$again" "$work/second"

status=0
for file in "$work"/first/*; do
  name=$(basename "$file")
  if ! cmp -s "$file" "$work/second/$name"; then
    echo "differs between the two builds: $name"
    status=1
  fi
done
[ "$(ls "$work/first")" = "$(ls "$work/second")" ] ||
  { echo "the builds made different packages:"; ls "$work/first" "$work/second"; status=1; }
[ "$status" -eq 0 ] || { cat "$work/first/SHA256SUMS"; exit 1; }
echo "two builds made the same packages:"
cat "$work/first/SHA256SUMS"
