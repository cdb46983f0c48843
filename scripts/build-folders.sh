# Sourced by the scripts that build: each build folder has one configuration, whichever script
# makes it, so that the demo, the tests, the benchmarks and the release share what is built and
# nothing is built twice. Needs $top, the repository's top folder.
#   configure_build release|asan|windows [-DSKELMAR_TESTS=ON ...]
# configures build/NAME when it has no configuration yet or lacks one of the options; options a
# folder already has stay (a folder with the tests keeps them when the demo uses it).
configure_build() {
  local name=$1
  shift
  local dir="$top/build/$name" fixed=()
  case "$name" in
    release) fixed=(-DCMAKE_BUILD_TYPE=Release -DSKELMAR_WERROR=ON) ;;
    asan) fixed=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKELMAR_WERROR=ON -DSKELMAR_SANITIZE=ON) ;;
    windows) fixed=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release
                    -DSKELMAR_WERROR=ON) ;;
    *) echo "configure_build: unknown build folder '$name'" >&2; return 2 ;;
  esac
  local option missing=
  [ -f "$dir/build.ninja" ] || missing=yes
  for option in "${fixed[@]}" "$@"; do
    option=${option#-D}
    grep -q -x -F -e "${option%%=*}:BOOL=${option#*=}" -e "${option%%=*}:STRING=${option#*=}" \
      -e "${option%%=*}:FILEPATH=${option#*=}" -e "${option%%=*}:UNINITIALIZED=${option#*=}" \
      "$dir/CMakeCache.txt" 2>/dev/null || missing=yes
  done
  [ -z "$missing" ] || cmake -S "$top" -B "$dir" -G Ninja "${fixed[@]}" "$@" >/dev/null
}
