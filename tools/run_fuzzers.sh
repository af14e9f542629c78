#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for
# a bounded time over a scratch copy of its seed corpus (the committed corpus
# is never changed). Fails on the first finding: a crash, a sanitizer report,
# a leak, a timeout, memory beyond the limit, or a broken invariant.
#   tools/run_fuzzers.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET=${1:-20}
CXX_CLANG=${CXX_CLANG:-$(command -v clang++-14 || command -v clang++)}
TARGETS=(fuzz_filter_list fuzz_translation_file fuzz_printable)

cmake -S tests/filterlist/fuzz -B build-fuzz -G Ninja -DSIEVEWORKS_FUZZ=ON \
    -DCMAKE_CXX_COMPILER="$CXX_CLANG" >/dev/null
cmake --build build-fuzz --parallel "$(nproc 2>/dev/null || echo 2)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

for target in "${TARGETS[@]}"; do
    corpus="$scratch/$target"
    artifacts="$scratch/$target-findings/"
    mkdir -p "$corpus" "$artifacts"
    cp tests/filterlist/corpus/"$target"/* "$corpus"/
    options=(-max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048
             -max_len=8192 -print_final_stats=1 -artifact_prefix="$artifacts")
    dict=tests/filterlist/fuzz/"$target".dict
    [ -f "$dict" ] && options+=(-dict="$dict")
    echo "== $target (${SECONDS_PER_TARGET}s)"
    if ! ./build-fuzz/"$target" "${options[@]}" "$corpus" >"$scratch/$target.log" 2>&1; then
        tail -n 60 "$scratch/$target.log"
        mkdir -p build-fuzz/findings
        cp -r "$artifacts". build-fuzz/findings/ 2>/dev/null || true
        echo "$target: finding; inputs kept in build-fuzz/findings/" >&2
        exit 1
    fi
    grep -E "^stat::(number_of_executed_units|new_units_added)" "$scratch/$target.log" || true
done
echo "no findings"
