#!/bin/sh
# Callgrind instructions per call of one function inside a benchmark program.
# usage: callgrind_per_call.sh <program> <benchmark filter> <function> [<collected function>]
# Functions are demangled names, * as a wildcard. Only the instructions inside the
# collected function (default: the function itself) are counted (--toggle-collect), then
# divided by the number of calls of the function, so set-up is left out. MIN_TIME sets
# --benchmark_min_time (default 0.3).
set -e
prog=$1; filter=$2; func=$3; collect=${4:-$3}
out=$(mktemp /tmp/cg.XXXXXX)
valgrind --tool=callgrind --callgrind-out-file="$out" --compress-strings=no --compress-pos=no \
    --toggle-collect="$collect" "$prog" --benchmark_filter="$filter" --benchmark_min_time=${MIN_TIME:-0.3} \
    >/dev/null 2>&1
awk -v pat="$func" '
    BEGIN { gsub(/\*/, ".*", pat); gsub(/\(/, "\\(", pat); gsub(/\)/, "\\)", pat); pat = "^" pat "$" }
    /^summary:/ { total = $2 }
    /^cfn=/ { name = substr($0, 5); want = (name ~ pat) }
    /^calls=/ { if (want) { split(substr($0, 7), a, " "); calls += a[1] }; want = 0 }
    END { if (calls == 0) { print "no calls of " pat; exit 1 }
          printf "%s: %d calls, %.0f instructions per call\n", pat, calls, total / calls }' "$out"
rm -f "$out"
