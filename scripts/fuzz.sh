#!/usr/bin/env bash
# Short fuzzing runs of the readers of outside files (text tables, dynamometer exports,
# MAT-files, damper set-up files, car files) with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh SECONDS
#
# Builds build-fuzz with clang, runs every target for SECONDS on a scratch copy of its seed
# corpus in fuzz/corpus/<target>/ (the repository is not modified) and exits non-zero when any
# target crashes or a sanitizer reports. Inputs that crash are kept in fuzz-out/<target>/.
set -euo pipefail
if [ $# -ne 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
    echo "usage: $0 SECONDS" >&2
    exit 2
fi
seconds=$1
top=$(cd "$(dirname "$0")/.." && pwd)
targets=(fuzz_text_table fuzz_dynamometer_file fuzz_mat_file fuzz_setup_file fuzz_car_file fuzz_comparison_file)

CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAV_FUZZ=ON
cmake --build "$top/build-fuzz" --parallel 2 --target "${targets[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0

# One target on a scratch copy of its corpus; its exit status says whether it found a problem.
fuzz_one() {
    local target=$1 corpus=$scratch/$1 artifacts=$top/fuzz-out/$1
    mkdir -p "$corpus" "$artifacts"
    cp -R "$top/fuzz/corpus/$target/." "$corpus/"
    "$top/build-fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=512 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$scratch/$target.log" 2>&1
}

# As many targets at a time as there are processors, each with a processor to itself.
jobs=$(nproc)
declare -A pid_of
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    echo "=== $target: $seconds s ==="
    fuzz_one "$target" &
    pid_of[$target]=$!
done

failed=()
for target in "${targets[@]}"; do
    if wait "${pid_of[$target]}"; then
        echo "--- $target"
        grep -E '^stat::number_of_executed_units|^Done' "$scratch/$target.log" || true
    else
        echo "$target FAILED; the input is in $top/fuzz-out/$target/" >&2
        grep -v -E '^#[0-9]+' "$scratch/$target.log" | tail -60 >&2
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found problems in: ${failed[*]}" >&2
    exit 1
fi
echo "Fuzzing found no problems."
