#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang and libFuzzer (preset "fuzz") and runs each, starting from
# its corpus in tests/fuzz/corpus/, for FUZZ_SECONDS seconds (60 by default). A target stops at
# the first input that crashes it or breaks one of its checks, and libFuzzer keeps that input in
# build-fuzz/artifacts/<target>/; the other targets still run, and the script then fails.
# Inputs found on the way go to build-fuzz/corpus/<target>/.
set -eu
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build="build-fuzz"

scripts/install-deps.sh fuzz
cmake --preset fuzz
cmake --build --preset fuzz

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer

failed=""
for seeds in tests/fuzz/corpus/*/; do
    target=$(basename "$seeds")
    found="$build/corpus/$target"
    artifacts="$build/artifacts/$target/"
    mkdir -p "$found" "$artifacts"
    echo "== $target: ${seconds}s"
    "$build/tests/fuzz/orvetto_fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "$found" "$seeds" ||
        failed="$failed $target"
done
if [ -n "$failed" ]; then
    echo "Fuzzing failed:$failed (inputs in $build/artifacts/)" >&2
    exit 1
fi
