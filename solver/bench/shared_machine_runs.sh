#!/usr/bin/env bash
# The README's examples on a quiet and on a busy machine: examples/forming.dat
# and examples/strip.dat are run with CPU=1 and with the default thread count
# (the runtime's maximum), first as the machine is (run the script when
# nothing else runs), then again while as many busy processes as the machine
# has cores compete for them. The script starts those processes itself, each
# bounded in time by timeout(1), and ends them by their ids when it is done
# or interrupted. It prints the wall times and, for each example and
# machine state, the ratio of the default thread count's time to CPU=1's.
#
# Usage: solver/bench/shared_machine_runs.sh [VOSK] [--limit SECONDS]
#   VOSK     the program (default: build/release/vosk of this tree)
#   --limit  the longest a single run may take (default 300 s); a run that
#            takes longer is stopped and shown as "> limit", with the last
#            step its screen output reached.
# A short run is repeated, the CPU=1 and the default runs in turn, until
# they add up to 4 s (at most 41 times each), and the medians are shown.
# Exit status 1 when a run does not end normally.
set -u

root=$(cd "$(dirname "$0")/../.." && pwd)
vosk="$root/build/release/vosk"
limit=300
while [ $# -gt 0 ]; do
  case "$1" in
    --limit) limit="$2"; shift 2 ;;
    *) vosk="$1"; shift ;;
  esac
done
[ -x "$vosk" ] || { echo "no program $vosk" >&2; exit 1; }
vosk=$(cd "$(dirname "$vosk")" && pwd)/$(basename "$vosk")
cores=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/vosk_shared_machine.XXXXXX")
hogs=()

stop_hogs() {
  for p in "${hogs[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${hogs[@]}"; do wait "$p" 2>/dev/null; done
  hogs=()
}
trap 'stop_hogs; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

now() { date +%s.%N; }

# One run of example $1 with the words $2 in a fresh folder: prints its wall
# time in seconds, or "> limit" and the last step reached.
run_once() {
  local dat=$1 words=$2 dir t0 t1 rc
  dir=$(mktemp -d "$work/run.XXXXXX")
  cp "$root/examples/$dat" "$dir/"
  t0=$(now)
  (cd "$dir" && exec timeout --signal=KILL "$limit" "$vosk" "$dat" $words >screen.txt 2>&1)
  rc=$?
  t1=$(now)
  if [ $rc -eq 137 ]; then
    local step
    step=$(grep -o '^> *[0-9]*' "$dir/screen.txt" | tail -1 | tr -dc '0-9')
    echo "> $limit (step ${step:-0})"
  elif [ $rc -ne 0 ]; then
    echo "run of $dat $words ended with status $rc" >&2
    echo "failed"
  else
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", b - a }'
  fi
  rm -rf "$dir"
}

# The median of the numbers on stdin.
median() {
  sort -g | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); if (NR % 2) print v[m]; else printf "%.3f\n", (v[m] + v[m + 1]) / 2 }'
}

# The times of example $1 with CPU=1 and with the default count, as
# "one default": one run of each in turn, repeated while the runs of both
# add up to less than 4 s (at most 41 times), so that a short run's two
# counts meet the same moments of a busy machine; each the median of its
# runs, or "failed", or "> limit (step n)".
measure_pair() {
  local dat=$1 a b ones=() defs=() sum=0 n=0
  while :; do
    a=$(run_once "$dat" "CPU=1")
    b=$(run_once "$dat" "")
    case "$a$b" in
      *failed*) echo "failed failed"; return ;;
      *">"*) echo "${a// /_} ${b// /_}"; return ;;
    esac
    ones+=("$a")
    defs+=("$b")
    n=$((n + 1))
    sum=$(awk -v s="$sum" -v a="$a" -v b="$b" 'BEGIN { print s + a + b }')
    awk -v s="$sum" -v n="$n" 'BEGIN { exit !(s < 4.0 && n < 41) }' || break
  done
  echo "$(printf '%s\n' "${ones[@]}" | median) $(printf '%s\n' "${defs[@]}" | median)"
}

ratio() {
  case "$1$2" in
    *failed*) echo "-" ;;
    ">"*) echo "-" ;;
    *">"*) awk -v a="$1" -v b="${2#> }" 'BEGIN { b += 0; printf "> %.1f\n", b / a }' ;;
    *) awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", b / a }' ;;
  esac
}

declare -A t
examples=(forming.dat strip.dat)
for state in quiet loaded; do
  if [ "$state" = loaded ]; then
    # Each busy process ends by itself after the longest the loaded runs can take.
    bound=$((4 * limit + 120))
    for _ in $(seq "$cores"); do
      timeout "$bound" bash -c 'while :; do :; done' &
      hogs+=($!)
    done
    sleep 1
  fi
  for dat in "${examples[@]}"; do
    read -r one def < <(measure_pair "$dat")
    t[$dat,$state,1]=${one//_/ }
    t[$dat,$state,d]=${def//_/ }
  done
  stop_hogs
done

threads=$(cd "$work" && cp "$root/examples/strip.dat" . && "$vosk" strip.dat >/dev/null 2>&1; grep -ho 'maximum of *[0-9]*' strip.rep 2>/dev/null | tr -dc '0-9')
echo "program: $vosk"
echo "cores: $cores; default thread count: ${threads:-1}; busy processes when loaded: $cores"
printf '%-12s %-8s %14s %14s\n' example CPU= "quiet (s)" "loaded (s)"
for dat in "${examples[@]}"; do
  printf '%-12s %-8s %14s %14s\n' "$dat" 1 "${t[$dat,quiet,1]}" "${t[$dat,loaded,1]}"
  printf '%-12s %-8s %14s %14s\n' "$dat" default "${t[$dat,quiet,d]}" "${t[$dat,loaded,d]}"
  printf '%-12s %-8s %14s %14s\n' "$dat" ratio "$(ratio "${t[$dat,quiet,1]}" "${t[$dat,quiet,d]}")" \
    "$(ratio "${t[$dat,loaded,1]}" "${t[$dat,loaded,d]}")"
done
for v in "${t[@]}"; do [ "$v" = failed ] && exit 1; done
exit 0
