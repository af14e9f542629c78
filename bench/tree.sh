#!/usr/bin/env bash
# Runs over real files, as a user converting them sees them: wall time and
# peak memory of sieveworks-cli beside the everyday tools for the same job,
# timed side by side in one run on generated data, and the ratios against
# the targets.
#
#   bench/tree.sh [--only JOB] [files [runs [MiB]]]
#                                 10000 files, 3 runs, 256 MiB; JOB is tree,
#                                 file or stdin, and times that job alone
#
# Three jobs, each on data made afresh in a temporary folder before every
# timed command (each converts in place):
#   - a tree of `files` text files of 200 to 4000 bytes with CR LF lines in
#     100 folders, CR LF to LF in replace mode:
#       sieveworks-cli /EDU "$tree/*.txt" /G           (fsync before each rename)
#       the same with --jobs 1, and the same under eatmydata (fsync disabled
#       from outside)
#       find "$tree" -name '*.txt' -exec dos2unix -q {} +
#       find "$tree" -name '*.txt' -exec sed -i 's/\r$//' {} +
#   - one file of `MiB` MiB in place, /EDU, beside cp && sync of the same
#     file (the limit: a copy that reaches the disk), the same copy then
#     renamed over the file (what replacing costs beyond the copy: the file
#     system frees the old file's blocks, with a discard of each on a
#     file system mounted with it) and dos2unix in place;
#   - the same file through /CU from standard input to a file, beside
#     dd bs=1M to a file.
# The commands of a job take turns, run after run, so that a disk that gets
# busier meanwhile weighs on all of them alike; the median wall time counts,
# and the ratios are of medians. The best is shown beside it.
# Wall time includes starting the command through bash and /usr/bin/time,
# alike for every row. Peak memory is the largest resident set that
# /usr/bin/time reports for the command. The program runs with a settings folder of its own, so a
# "Jobs" setting of the user's does not count. SIEVEWORKS_CLI=path times
# another build.
set -euo pipefail
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."
BENCH=$PWD/bench

ONLY=
if [ "${1:-}" = --only ]; then
    ONLY=${2:-}
    [[ $ONLY =~ ^(tree|file|stdin)$ ]] || { echo "tree.sh: --only takes tree, file or stdin" >&2; exit 1; }
    shift 2
fi
FILES=${1:-10000}
RUNS=${2:-3}
MIB=${3:-256}
CLI=${SIEVEWORKS_CLI:-$PWD/build/sieveworks-cli}
[[ $FILES =~ ^[1-9][0-9]*$ ]] || { echo "tree.sh: files must be a whole number" >&2; exit 1; }
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "tree.sh: runs must be a whole number" >&2; exit 1; }
[[ $MIB =~ ^[1-9][0-9]*$ ]] || { echo "tree.sh: MiB must be a whole number" >&2; exit 1; }
[ -x "$CLI" ] || { echo "tree.sh: no $CLI; build first (./dev cli --help)" >&2; exit 1; }
CLI=$(readlink -f "$CLI")
export LC_ALL=C

# Missing peers come from Debian (through sudo when not root).
missing=()
command -v dos2unix >/dev/null || missing+=(dos2unix)
command -v eatmydata >/dev/null || missing+=(eatmydata)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >&2 ||
        echo "tree.sh: could not install ${missing[*]}; their rows are left out" >&2
fi
have() { command -v "$1" >/dev/null; }

work=$(mktemp -d /tmp/sieveworks-tree.XXXXXX)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP
# Everything runs in the scratch folder, with settings of its own.
cd "$work"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
tree="$work/tree"
big="$work/big.txt"
copy="$work/copy.txt"
out="$work/out.txt"

wanted() { [ -z "$ONLY" ] || [ "$ONLY" = "$1" ]; }
made_files=$FILES
wanted tree || made_files=0
echo "Generating $made_files files and a $MIB MiB file" >&2
python3 "$BENCH/make_tree.py" "$work/master" "$made_files" "$work/big.master" "$MIB"

# Runs of a job: "label|prepare|command", the commands as shell text with
# $CLI, $tree, $big, $copy and $out.
declare -A best peak times
order=()
time_job() {  # rows...
    local row label prep cmd t m start
    for _ in $(seq "$RUNS"); do
        for row in "$@"; do
            IFS='|' read -r label prep cmd <<<"$row"
            eval "$prep"
            sync
            start=$(date +%s%N)
            if ! /usr/bin/time -f "%M" -o "$work/time" bash -c "$cmd" >/dev/null 2>"$work/err"; then
                echo "tree.sh: $label failed:" >&2
                cat "$work/err" >&2
                return 1
            fi
            t=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
            m=$(tail -n 1 "$work/time")
            if [ -z "${best[$label]:-}" ]; then
                order+=("$label")
                best[$label]=$t
                peak[$label]=$m
            fi
            times[$label]+="$t "
            if awk "BEGIN{exit !($t < ${best[$label]})}"; then best[$label]=$t; fi
            if [ "$m" -gt "${peak[$label]}" ]; then peak[$label]=$m; fi
        done
    done
}
export CLI tree big copy out

fresh_tree='rm -rf "$tree"; cp -a "$work/master" "$tree"'
fresh_big='cp "$work/big.master" "$big"'
tree_rows=("tree: sieveworks-cli /EDU tree/*.txt /G|$fresh_tree|\"\$CLI\" /EDU \"\$tree/*.txt\" /G")
# A build from before --jobs has no such row.
help=$("$CLI" --help 2>/dev/null || true)
[[ $help == *--jobs* ]] && tree_rows+=(
    "tree: the same, --jobs 1|$fresh_tree|\"\$CLI\" --jobs 1 /EDU \"\$tree/*.txt\" /G")
have eatmydata && tree_rows+=(
    "tree: the same under eatmydata|$fresh_tree|eatmydata \"\$CLI\" /EDU \"\$tree/*.txt\" /G")
have dos2unix && tree_rows+=(
    "tree: find -exec dos2unix -q {} +|$fresh_tree|find \"\$tree\" -name '*.txt' -exec dos2unix -q {} +")
tree_rows+=(
    "tree: find -exec sed -i 's/\\r\$//' {} +|$fresh_tree|find \"\$tree\" -name '*.txt' -exec sed -i 's/\\r\$//' {} +")
file_rows=(
    "file: sieveworks-cli /EDU big.txt /G|$fresh_big|\"\$CLI\" /EDU \"\$big\" /G"
    "file: cp && sync|$fresh_big; rm -f \"\$copy\"|cp \"\$big\" \"\$copy\" && sync"
    "file: cp && sync && mv over big.txt|$fresh_big; rm -f \"\$copy\"|cp \"\$big\" \"\$copy\" && sync && mv \"\$copy\" \"\$big\""
)
have dos2unix && file_rows+=("file: dos2unix in place|$fresh_big|dos2unix -q \"\$big\"")
stdin_rows=(
    "stdin: sieveworks-cli /CU - /G < big > out|$fresh_big; rm -f \"\$out\"|\"\$CLI\" /CU - /G <\"\$big\" >\"\$out\""
    "stdin: dd bs=1M < big > out|$fresh_big; rm -f \"\$out\"|dd bs=1M status=none <\"\$big\" >\"\$out\""
)

export work
if wanted tree; then
    echo "Timing the tree" >&2
    time_job "${tree_rows[@]}"
fi
if wanted file; then
    echo "Timing the file" >&2
    time_job "${file_rows[@]}"
fi
if wanted stdin; then
    echo "Timing standard input" >&2
    time_job "${stdin_rows[@]}"
fi

declare -A median
for label in "${order[@]}"; do
    median[$label]=$(tr ' ' '\n' <<<"${times[$label]}" | grep . | sort -n |
        awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }')
done

data="one $MIB MiB file"
[ "$made_files" -gt 0 ] && data="$made_files files of 200-4000 bytes in 100 folders and $data"
printf '%s, %s runs, %s cores\n\n' "$data" "$RUNS" "$(nproc)"
printf '%-52s %10s %10s %11s\n' "" median best "peak memory"
for label in "${order[@]}"; do
    printf '%-52s %8.3f s %8.3f s %8.1f MB\n' "$label" "${median[$label]}" "${best[$label]}" \
        "$(awk "BEGIN{print ${peak[$label]}/1024}")"
done

# ratio NAME NUMERATOR DENOMINATOR [COMPARISON TARGET]
ratio() {
    local name=$1 num=${median[$2]:-} den=${median[$3]:-} cmp=${4:-} target=${5:-}
    [ -n "$num" ] && [ -n "$den" ] || return 0
    awk -v n="$num" -v d="$den" -v c="$cmp" -v t="$target" -v name="$name" 'BEGIN {
        if (d == 0) { printf "  %-58s    n/a\n", name; exit }
        r = n / d
        if (c == "") { printf "  %-58s %6.2f\n", name, r; exit }
        met = (c == ">=") ? r >= t : r <= t
        printf "  %-58s %6.2f  (target %s %s: %s)\n", name, r, c, t, met ? "met" : "missed"
    }'
}
echo
echo "Ratios"
ratio "tree, fsync kept: dos2unix / sieveworks" \
    "tree: find -exec dos2unix -q {} +" "tree: sieveworks-cli /EDU tree/*.txt /G" ">=" 1.5
ratio "tree under eatmydata: dos2unix / sieveworks" \
    "tree: find -exec dos2unix -q {} +" "tree: the same under eatmydata" ">=" 3
ratio "tree: sed -i / sieveworks" \
    "tree: find -exec sed -i 's/\\r\$//' {} +" "tree: sieveworks-cli /EDU tree/*.txt /G" ">=" 1.5
ratio "one file in place: sieveworks / (cp && sync)" \
    "file: sieveworks-cli /EDU big.txt /G" "file: cp && sync" "<=" 1.3
ratio "one file: (cp && sync && mv over it) / (cp && sync)" \
    "file: cp && sync && mv over big.txt" "file: cp && sync"
ratio "standard input to a file: sieveworks / dd bs=1M" \
    "stdin: sieveworks-cli /CU - /G < big > out" "stdin: dd bs=1M < big > out" "<=" 1.3
