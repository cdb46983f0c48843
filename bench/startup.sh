#!/usr/bin/env bash
# Start-up costs, measured in one run on this machine:
#  1. one request to a loopback server, `skelmar profile`, against the curl command making the
#     same request (target: ratio of the medians at most 1.1);
#  2. runs that make no request (skelmar --version, skelmar config, skelmar messages --help, and
#     the completion request a shell makes on each Tab press, skelmar __complete apps cr) against a C program that prints one line (target: ratio at most 1.5).
# Wall times come from hyperfine in alternating rounds (this machine's speed drifts; alternating
# spreads the drift over both sides), medians over all rounds. Instruction counts from callgrind
# are printed beside them: they do not drift.
source "$(dirname "$0")/common.sh"
rounds=${ROUNDS:-10}
runs=${RUNS:-30}

# compare NAME_A COMMAND_A NAME_B COMMAND_B: medians over the rounds, their ratio, and the ratio
# of callgrind's instruction counts.
compare() {
  for round in $(seq "$rounds"); do
    hyperfine -N --warmup 5 --runs "$runs" --export-json "$work/round-$round.json" \
      -n "$1" "$2" -n "$3" "$4" >/dev/null 2>&1
  done
  jq -s --arg a "$1" --arg b "$3" '
    def median: sort | if length % 2 == 1 then .[length / 2 | floor]
                       else (.[length / 2 - 1] + .[length / 2]) / 2 end;
    [.[].results[0].times[]] as $x | [.[].results[1].times[]] as $y |
    "  \($a): median \($x | median * 100000 | round / 100) ms\n" +
    "  \($b): median \($y | median * 100000 | round / 100) ms\n" +
    "  ratio of the medians: \(($x | median) / ($y | median) * 1000 | round / 1000)"' -r \
    "$work"/round-*.json
  rm -f "$work"/round-*.json
  local ia ib
  ia=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null $2 2>&1 >/dev/null | sed -n 's/.*Collected : //p')
  ib=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null $4 2>&1 >/dev/null | sed -n 's/.*Collected : //p')
  echo "  instructions: $ia / $ib = $(awk "BEGIN { printf \"%.3f\", $ia / $ib }")"
}

printf '%s' '{"username":"bench","email":"bench@example.com","email_verified":true,"subscription_status":"active"}' >"$work/reply.json"
start_reply_server "$work/reply.json"

echo "one request: skelmar profile / curl"
compare "skelmar profile" "$build/src/skelmar profile" \
  "curl" "curl -s --compressed -H Token:bench-key-0123456789 -H Content-Type:application/json $url/v1/auth/profile"

printf '#include <stdio.h>\nint main(void) { puts("skelmar version 1.0.0"); return 0; }\n' >"$work/hello.c"
cc -O2 -o "$work/hello" "$work/hello.c"
for args in "--version" "config" "messages --help" "__complete apps cr"; do
  echo "no request: skelmar $args / a C program printing one line"
  compare "skelmar $args" "$build/src/skelmar $args" "C program" "$work/hello"
done
