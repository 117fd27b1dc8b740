#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
#   1. the Release build and all its tests;
#   2. the unit tests again, built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (clang);
#   3. the fuzz targets for saved states, from that same build;
#   4. the thread stress test, built with ThreadSanitizer.
# Each stage prints one line as it starts and its wall time when it ends; the
# first failure stops the run.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
stage_name=""
stage_start=0
stage() {
    finish_stage
    stage_name="$1"
    stage_start=$SECONDS
    echo "=== test stage: $stage_name"
}
finish_stage() {
    if [[ -n "$stage_name" ]]; then
        echo "=== test stage done: $stage_name ($((SECONDS - stage_start)) s)"
    fi
}
# The editor tests need a display; Xvfb provides one without a screen.
with_display() {
    xvfb-run -a --server-args="-screen 0 1280x800x24" "$@"
}
# Sanitized builds: clang, the framework compiled once per sanitizer, only
# what the tests need (no benchmarks; no host test, which would compile the
# framework a second time and build every plug-in format).
configure_sanitized() {
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DQUARO_BUILD_BENCHMARKS=OFF -DQUARO_BUILD_HOST_TESTS=OFF "${@:2}" >/dev/null
}

stage "Release build and tests"
./scripts/build.sh
with_display ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 900

stage "AddressSanitizer + UndefinedBehaviorSanitizer build"
configure_sanitized build-asan -DQUARO_SANITIZE=address,undefined -DQUARO_FUZZ=ON
cmake --build build-asan --parallel "$jobs"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

stage "AddressSanitizer + UndefinedBehaviorSanitizer tests"
with_display ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --timeout 900 --label-exclude fuzz

stage "fuzzing saved states"
ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --label-regex fuzz

stage "ThreadSanitizer build"
configure_sanitized build-tsan -DQUARO_SANITIZE=thread -DQUARO_STRESS_SECONDS=8
cmake --build build-tsan --parallel "$jobs" --target test_stress

stage "ThreadSanitizer stress test"
ctest --test-dir build-tsan --output-on-failure --label-regex stress

finish_stage
echo "=== all tests passed (${SECONDS} s)"
