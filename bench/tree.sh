#!/usr/bin/env bash
# A run over a tree of many small files, as a user converting a project
# sees it: wall time and peak memory of sieveworks-cli beside the everyday
# tools for the same job, on one generated tree.
#
#   bench/tree.sh [files [runs]]   10000 files by default, best of 3 runs
#
# The tree holds `files` text files of 200 to 4000 bytes with CR LF lines in
# 100 folders, made afresh in a temporary folder before every timed command
# (each converts in place). The job is CR LF to LF in replace mode:
#   sieveworks-cli /EDU "$tree/*.txt" /G
#   find "$tree" -name '*.txt' -exec dos2unix -q {} +
#   find "$tree" -name '*.txt' -exec sed -i 's/\r$//' {} +
# and, when eatmydata is installed, sieveworks-cli again with fsync disabled
# from outside. Peak memory is the largest resident set that /usr/bin/time
# reports for the command. SIEVEWORKS_CLI=path times another build.
set -euo pipefail
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."

FILES=${1:-10000}
RUNS=${2:-3}
CLI=${SIEVEWORKS_CLI:-$PWD/build/sieveworks-cli}
[[ $FILES =~ ^[1-9][0-9]*$ ]] || { echo "tree.sh: files must be a whole number" >&2; exit 1; }
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || { echo "tree.sh: runs must be a whole number" >&2; exit 1; }
[ -x "$CLI" ] || { echo "tree.sh: no $CLI; build first (./dev run --help)" >&2; exit 1; }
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

work=$(mktemp -d /tmp/sieveworks-tree.XXXXXX)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"

# One master copy, generated once; every timed run starts from a fresh copy.
python3 - "$work/master" "$FILES" <<'PY'
import os, random, sys
root, files = sys.argv[1], int(sys.argv[2])
rng = random.Random(1)
words = "the quick brown fox jumps over a lazy dog text line file tree".split()
for i in range(files):
    folder = os.path.join(root, "d%02d" % (i % 100))
    os.makedirs(folder, exist_ok=True)
    size = rng.randint(200, 4000)
    out = []
    total = 0
    while total < size:
        line = " ".join(rng.choice(words) for _ in range(rng.randint(1, 12))) + "\r\n"
        out.append(line)
        total += len(line)
    with open(os.path.join(folder, "f%05d.txt" % i), "w", newline="") as f:
        f.write("".join(out))
PY

fresh() { rm -rf "$tree"; cp -a "$work/master" "$tree"; sync; }

# Best wall time in seconds and the peak resident set in MB over the runs.
measure() {  # label, command...
    local label=$1 best="" peak=0 t m
    shift
    for _ in $(seq "$RUNS"); do
        fresh
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
            { echo "tree.sh: $label failed:" >&2; cat "$work/err" >&2; return 1; }
        read -r t m <"$work/time"
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
        [ "$m" -gt "$peak" ] && peak=$m
    done
    printf '%-44s %8.2f s %8.1f MB\n' "$label" "$best" "$(awk "BEGIN{print $peak/1024}")"
}

echo "$FILES files of 200-4000 bytes in 100 folders, CR LF to LF in place, best of $RUNS"
measure "sieveworks-cli /EDU tree/*.txt /G" "$CLI" /EDU "$tree/*.txt" /G
if command -v eatmydata >/dev/null; then
    measure "the same under eatmydata" eatmydata "$CLI" /EDU "$tree/*.txt" /G
fi
if command -v dos2unix >/dev/null; then
    measure "find -exec dos2unix -q {} +" find "$tree" -name '*.txt' -exec dos2unix -q {} +
fi
measure "find -exec sed -i 's/\\r\$//' {} +" find "$tree" -name '*.txt' -exec sed -i 's/\r$//' {} +
