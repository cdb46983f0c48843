#!/usr/bin/env bash
# The list path alone, without the transfer or the program's start: the reply of
# messages_reply.py (COUNT messages, 100,000 unless set) read from memory by the list reader and
# the table, in pieces of 256 KiB as the transfer hands them (bench/list_path.cpp). Prints the
# best of RUNS runs (20 unless set) per reply and per entry: the whole path, the path without
# printing, the reader alone; then callgrind's instruction count of one run of the whole path.
source "$(dirname "$0")/common.sh"
count=${COUNT:-100000}
cmake --build "$build" --target bench-list-path >/dev/null
python3 "$(dirname "$0")/messages_reply.py" "$count" >"$work/reply.json"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/bench-list-path" "$work/reply.json" "${RUNS:-20}"
valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/bench/bench-list-path" \
  "$work/reply.json" 1 2>&1 >/dev/null | sed -n 's/.*Collected : /instructions of one run of each of the three: /p'
