#!/usr/bin/env bash
# Start-up costs, measured in one run on this machine:
#  1. one request to a loopback server, `skelmar profile`, against the curl command making the
#     same request (target: ratio of the medians at most 1.1);
#  2. runs that make no request (skelmar --version, skelmar config, skelmar messages --help, and
#     the completion request a shell makes on each Tab press, skelmar __complete apps cr) against a
#     C program that prints one line (target: ratio at most 1.3).
# Wall times come from hyperfine in alternating rounds (this machine's speed drifts; alternating
# spreads the drift over both sides), medians over all rounds. Instruction counts from callgrind
# are printed beside them: they do not drift. With OTHER=PROGRAM, another build of skelmar (an
# earlier commit's, say) runs in the same rounds, so that a change is measured before and after
# under the same load; each program is compared with the last of its comparison.
source "$(dirname "$0")/common.sh"
rounds=${ROUNDS:-10}
runs=${RUNS:-30}

# compare NAME COMMAND [NAME COMMAND ...] NAME_LAST COMMAND_LAST: the median over the rounds of
# each, and the ratio of each median, and of callgrind's instruction counts, to the last's.
compare() {
  local names=() commands=() i
  while [ $# -gt 0 ]; do names+=("$1"); commands+=("$2"); shift 2; done
  local hyperfine_args=()
  for i in "${!names[@]}"; do hyperfine_args+=(-n "${names[$i]}" "${commands[$i]}"); done
  for round in $(seq "$rounds"); do
    hyperfine -N --warmup 5 --runs "$runs" --export-json "$work/round-$round.json" \
      "${hyperfine_args[@]}" >/dev/null 2>&1
  done
  jq -s -r '
    def median: sort | if length % 2 == 1 then .[length / 2 | floor]
                       else (.[length / 2 - 1] + .[length / 2]) / 2 end;
    [.[].results] | transpose | map({name: .[0].command, median: ([.[].times[]] | median)}) |
    .[-1].median as $last | .[-1].name as $lastName |
    (.[] | "  \(.name): median \(.median * 100000 | round / 100) ms"),
    (.[:-1][] | "  ratio of the medians, \(.name) / \($lastName): \(.median / $last * 1000 | round / 1000)")
  ' "$work"/round-*.json
  rm -f "$work"/round-*.json
  local counts=()
  for i in "${!names[@]}"; do
    counts+=("$(valgrind --tool=callgrind --callgrind-out-file=/dev/null ${commands[$i]} 2>&1 \
      >/dev/null | sed -n 's/.*Collected : //p')")
  done
  local last=${counts[-1]}
  for i in "${!names[@]}"; do
    [ "$i" -lt $((${#names[@]} - 1)) ] || break
    echo "  instructions, ${names[$i]} / ${names[-1]}: ${counts[$i]} / $last =" \
      "$(awk "BEGIN { printf \"%.3f\", ${counts[$i]} / $last }")"
  done
}

printf '%s' '{"username":"bench","email":"bench@example.com","email_verified":true,"subscription_status":"active"}' >"$work/reply.json"
start_reply_server "$work/reply.json"

echo "one request: skelmar profile / curl"
compare "skelmar profile" "$build/src/skelmar profile" \
  "curl" "curl -s --compressed -H Token:bench-key-0123456789 -H Content-Type:application/json $url/v1/auth/profile"

printf '#include <stdio.h>\nint main(void) { puts("skelmar version 1.0.0"); return 0; }\n' >"$work/hello.c"
cc -O2 -o "$work/hello" "$work/hello.c"
other=()
echo "load average before (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg)"
for args in "--version" "config" "messages --help" "__complete apps cr"; do
  echo "no request: skelmar $args / a C program printing one line"
  [ -z "${OTHER:-}" ] || other=("other skelmar $args" "$OTHER $args")
  compare "skelmar $args" "$build/src/skelmar $args" "${other[@]}" "C program" "$work/hello"
done
echo "load average after (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg)"
