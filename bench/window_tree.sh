#!/usr/bin/env bash
# The tree of bench/tree.sh converted from the window and by the console
# program: the same files, the same chain (/EDU, in place, subdirectories
# searched, binary files skipped), the same settings folder, so the same
# number of jobs.
#
#   bench/window_tree.sh [files [runs]]   10000 files, 3 runs of each
#
# The two take turns, run after run, each on a fresh copy of the tree. For
# each run it prints the console program's wall time (the whole process),
# the window's time from the Go click to the run's end (window_run_bench, on
# the offscreen platform) and the longest gap between two events on the
# window thread meanwhile; then the medians, and their ratio against the
# target of 1.1. SIEVEWORKS_CLI and WINDOW_RUN_BENCH name other builds.
set -euo pipefail
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."
BENCH=$PWD/bench

FILES=${1:-10000}
RUNS=${2:-3}
CLI=${SIEVEWORKS_CLI:-$PWD/build/sieveworks-cli}
WINDOW=${WINDOW_RUN_BENCH:-$PWD/build/bench/window_run_bench}
[[ $FILES =~ ^[1-9][0-9]*$ ]] || { echo "window_tree.sh: files must be a whole number" >&2; exit 1; }
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "window_tree.sh: runs must be a whole number" >&2; exit 1; }
for program in "$CLI" "$WINDOW"; do
    [ -x "$program" ] || { echo "window_tree.sh: no $program; build first" >&2; exit 1; }
done
CLI=$(readlink -f "$CLI")
WINDOW=$(readlink -f "$WINDOW")
export LC_ALL=C

work=$(mktemp -d /tmp/sieveworks-window-tree.XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP
cd "$work"
mkdir -m 700 runtime
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export HOME="$work" QT_QPA_PLATFORM=offscreen
tree="$work/tree"

# The same tree as bench/tree.sh's.
echo "Generating $FILES files" >&2
python3 "$BENCH/make_tree.py" "$work/master" "$FILES"

fresh() {
    rm -rf "$tree"
    cp -a "$work/master" "$tree"
    sync
}
converted() {  # every CR LF gone
    if grep -rlq $'\r' "$tree"; then
        echo "window_tree.sh: $1 left CR LF behind" >&2
        exit 1
    fi
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

cli_times=() window_times=() gaps=()
for run in $(seq "$RUNS"); do
    fresh
    start=$(date +%s%N)
    "$CLI" /EDU "$tree/*.txt" /G >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
    cli=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
    converted sieveworks-cli
    fresh
    read -r window _ gap _ < <("$WINDOW" "$tree" 2>"$work/err") || { cat "$work/err" >&2; exit 1; }
    converted window_run_bench
    printf 'run %s: sieveworks-cli %s s, window %s s, longest gap %s ms\n' "$run" "$cli" "$window" "$gap"
    cli_times+=("$cli") window_times+=("$window") gaps+=("$gap")
done

cli=$(printf '%s\n' "${cli_times[@]}" | median)
window=$(printf '%s\n' "${window_times[@]}" | median)
gap=$(printf '%s\n' "${gaps[@]}" | median)
printf '\n%s files, median of %s runs, %s cores\n' "$FILES" "$RUNS" "$(nproc)"
printf '  %-44s %8.3f s\n' "sieveworks-cli /EDU tree/*.txt /G" "$cli" "window: Go to the run's end" "$window"
awk -v w="$window" -v c="$cli" -v g="$gap" 'BEGIN {
    r = (c > 0) ? w / c : 0
    printf "  %-44s %8.2f  (target <= 1.1: %s)\n", "window / sieveworks-cli", r, r <= 1.1 ? "met" : "missed"
    printf "  %-44s %8.1f ms (target < 50: %s)\n", "longest gap between events", g, g < 50 ? "met" : "missed"
}'
