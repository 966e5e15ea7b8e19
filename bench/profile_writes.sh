#!/bin/bash
# What a held drag costs `holdline script` on a profile of its own, against the same 30 seconds
# left to run: the wall time (the median of RUNS runs, each on a fresh profile) and the fdatasync
# and fsync calls (counted with strace, when it is installed). Every frame of the drag carries an
# input for the recording; the advance carries none. Goal: the drag at most twice the advance.
#
#   bench/profile_writes.sh build/holdline [RUNS]
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 HOLDLINE [RUNS]" >&2
  exit 2
fi
holdline=$1
runs=${2:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

opening='{"cmd":"press","control":"NewGame"}
{"cmd":"advance","seconds":1.5}'
printf '%s\n%s\n' "$opening" '{"cmd":"drag","from":[0,10],"to":[0,0],"seconds":30}' >"$work/drag"
printf '%s\n%s\n' "$opening" '{"cmd":"advance","seconds":30}' >"$work/advance"

run() { # commands -> wall seconds of one run on a fresh profile
  rm -rf "$work/profile"
  local start end
  start=$(date +%s%N)
  "$holdline" script --profile "$work/profile" <"$work/$1" >"$work/replies" 2>/dev/null
  end=$(date +%s%N)
  if grep -q '"ok":false' "$work/replies"; then
    echo "$0: a command of the $1 was refused: $(grep '"ok":false' "$work/replies")" >&2
    exit 1
  fi
  awk -v ns=$((end - start)) 'BEGIN {printf "%.4f\n", ns / 1e9}'
}

syncs() { # commands -> fdatasync and fsync calls of one run, or "n/a" without strace
  command -v strace >/dev/null || { echo n/a; return; }
  rm -rf "$work/profile"
  strace -f -c -e trace=fdatasync,fsync -o "$work/strace" \
    "$holdline" script --profile "$work/profile" <"$work/$1" >/dev/null 2>&1
  awk '$NF == "fdatasync" || $NF == "fsync" {n += $4} END {print n + 0}' "$work/strace"
}

declare -A median
for commands in drag advance; do
  for ((i = 0; i < runs; i++)); do run "$commands"; done | sort -n >"$work/times"
  median[$commands]=$(awk '{t[NR] = $1} END {print t[int((NR + 1) / 2)]}' "$work/times")
  echo "$commands: wall ${median[$commands]} s (median of $runs), fdatasync+fsync $(syncs "$commands")"
done
awk -v d="${median[drag]}" -v a="${median[advance]}" 'BEGIN {printf "drag_over_advance=%.2f\n", d / a}'
