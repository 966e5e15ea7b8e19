#!/bin/bash
# Compares two builds of frame_cost on a shared machine: runs them side by side on two CPUs, N
# times, swapping the CPUs each round, so both meet the same load; then prints each one's median
# frames and scaling, and the mean difference (second minus first) with its standard error.
# A single pair of runs decides nothing here: the host's load moves the large frame by several
# microseconds from one minute to the next, and runs made in turns meet different loads.
#
#   FRAME_COST_CPUS="2 9" bench/compare_frame_cost.sh 24 /tmp/old/frame_cost build-release/bench/frame_cost
#
# Pairs where either small frame shows a host busy for most of the run (see the README) count for
# the large frame only.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 ROUNDS FIRST_FRAME_COST SECOND_FRAME_COST" >&2
  exit 2
fi
rounds=$1
first=$2
second=$3
# Two CPUs of the same speed: on a shared host some CPUs run far slower than others (check each
# with one run of frame_cost under taskset -c N), and the pair is named by FRAME_COST_CPUS.
read -r -a cpus <<<"${FRAME_COST_CPUS:-2 9}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

medians() { # binary cpu -> "small large" in µs, whichever order the shuffled run printed them in
  taskset -c "$2" "$1" 2>/dev/null |
    awk '/^Frame\/30enemies.*_median/ {s = $2} /^Frame\/300enemies.*_median/ {l = $2}
         END {if (s != "" && l != "") printf "%s %s ", s, l}'
}

for ((i = 0; i < rounds; ++i)); do
  a=${cpus[i % 2]}
  b=${cpus[(i + 1) % 2]}
  medians "$first" "$a" >"$work/a" &
  medians "$second" "$b" >"$work/b" &
  wait
  echo "$(cat "$work/a") $(cat "$work/b")" >>"$work/rows"
done

python3 - "$work/rows" <<'PY'
import statistics as st
import sys

rows = [list(map(float, l.split())) for l in open(sys.argv[1]) if len(l.split()) == 4]
# A small frame over a quarter above the quickest of its program was measured on a busy host.
slow_first = 1.25 * min(r[0] for r in rows) if rows else 0.0
slow_second = 1.25 * min(r[2] for r in rows) if rows else 0.0
fast = [r for r in rows if r[0] < slow_first and r[2] < slow_second]


def mean_se(xs):
    if len(xs) < 2:
        return float("nan"), float("nan")
    return st.mean(xs), st.stdev(xs) / len(xs) ** 0.5


if not rows:
    sys.exit("no round gave both medians: are both programs frame_cost?")


def line(name, small, large):
    if small is None:
        print("%s: large %.1f us (no small frame from a quiet host)" % (name, large))
    else:
        print("%s: small %.2f us, large %.1f us, scaling %.2f" % (name, small, large, large / small))


def median(xs):
    xs = list(xs)
    return st.median(xs) if xs else None


line("first ", median(r[0] for r in fast), st.median(r[1] for r in rows))
line("second", median(r[2] for r in fast), st.median(r[3] for r in rows))
print("rounds %d (%d with both small frames from a quiet host)" % (len(rows), len(fast)))
print("large: %+.2f +- %.2f us   small: %+.3f +- %.3f us   (second - first)"
      % (mean_se([r[3] - r[1] for r in rows]) + mean_se([r[2] - r[0] for r in fast])))
PY
