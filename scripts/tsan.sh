#!/usr/bin/env bash
# ThreadSanitizer over the programs whose tests run threads: builds the core, bank,
# editor and host test programs (and the bundle the host tests load) with
# -fsanitize=thread into a build folder of their own, runs each program whole and
# shuffled under a virtual X server, then the thread stress test alone
# (tests/core/ThreadStressTest.cpp) for longer, and prints the reports counted per
# program and per kind.
#
# Not run in CI: it compiles the framework a second time, instrumented (about
# 35 minutes on 3 cores with a cold cache), and the programs run 5 to 15 times slower.
# By hand, from the checkout:
#
#   scripts/tsan.sh                     # build, then core bank editor host stress
#   scripts/tsan.sh core stress         # only these (build first with the default)
#   T618_TSAN_SKIP_BUILD=1 scripts/tsan.sh stress
#   T618_STRESS_SECONDS=30 T618_STRESS_SEED=7 scripts/tsan.sh stress
#
#   T618_TSAN_BUILD_DIR  build folder (build-tsan)
#   T618_TSAN_JOBS       build jobs (3)
#   T618_TSAN_SEED       the shuffle's seed (1)
#   T618_STRESS_SECONDS  the stress test's length here (20; 4 in the ordinary suite)
#
# Every process writes its reports to a file of its own (a death test's child and
# a forked child included): <build>/tsan-logs/<run>/report.<pid>; the program's
# own output is <build>/tsan-logs/<run>.log. A report names its kind on the line
# "WARNING: ThreadSanitizer: <kind> (pid=...)"; the summary counts those lines.
# Kinds: "lock-order-inversion (potential deadlock)" means two threads take two
# locks in opposite orders (TSan reports the cycle whether or not it struck this
# time); "data race" an unordered write and access.
#
# Suppressions (scripts/tsan-framework.supp) are for races inside the framework
# itself that are known and harmless, each with its reason; none for our code.
#
# Options: halt_on_error=0 lets a program run on after a report, so one run counts
# them all; second_deadlock_stack=1 prints where each lock of a cycle was taken.
# TSan's own die_after_fork stays on: a forked child of a process with threads that
# starts a thread of its own ends there, which fails its test. Such a child may hang
# on a lock another thread held at the fork; a test part that runs threads runs in a
# fresh process (tests/common/FreshProcessPart.h).
set -uo pipefail
source "$(dirname "$0")/common.sh"

TSAN_DIR="${T618_TSAN_BUILD_DIR:-$ROOT/build-tsan}"
TSAN_JOBS="${T618_TSAN_JOBS:-3}"
SEED="${T618_TSAN_SEED:-1}"
STRESS_SECONDS="${T618_STRESS_SECONDS:-20}"
RUNS=("$@")
[ ${#RUNS[@]} -gt 0 ] || RUNS=(core bank editor host stress)

program_of() {
    case "$1" in
        core | stress) echo "$TSAN_DIR/tests/t618_tests_core" ;;
        host) echo "$TSAN_DIR/tests/host/t618_tests_host" ;;
        *) echo "$TSAN_DIR/tests/t618_tests_$1" ;;
    esac
}

if [ "${T618_TSAN_SKIP_BUILD:-0}" != 1 ]; then
    targets=()
    for run in "${RUNS[@]}"; do
        targets+=("$(basename "$(program_of "$run")")")
    done
    flags="-fsanitize=thread -fno-omit-frame-pointer"
    cmake -S "$ROOT" -B "$TSAN_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT618_BUILD_BENCHMARKS=OFF \
        "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
        -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
        "${LAUNCHER[@]}" || exit 1
    cmake --build "$TSAN_DIR" -j "$TSAN_JOBS" --target $(printf '%s\n' "${targets[@]}" | sort -u) || exit 1
fi

LOGS="$TSAN_DIR/tsan-logs"
mkdir -p "$LOGS"
export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 suppressions=$ROOT/scripts/tsan-framework.supp"

for run in "${RUNS[@]}"; do
    program="$(program_of "$run")"
    args=(--gtest_shuffle "--gtest_random_seed=$SEED")
    environment=()
    case "$run" in
        stress)
            args=(--gtest_filter='ThreadStress.*')
            environment=("T618_STRESS_SECONDS=$STRESS_SECONDS")
            ;;
    esac
    rm -rf "${LOGS:?}/$run"
    mkdir -p "$LOGS/$run"
    start=$SECONDS
    env "${environment[@]}" TSAN_OPTIONS="$TSAN_OPTIONS log_path=$LOGS/$run/report" \
        xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$program" "${args[@]}" >"$LOGS/$run.log" 2>&1
    status=$?
    tests="$(grep -Eo '^\[  PASSED  \] [0-9]+|^\[  FAILED  \] [0-9]+' "$LOGS/$run.log" | tr '\n' ' ')"
    echo "== $run: exit $status, $((SECONDS - start)) s, ${tests:-no test summary}(log $LOGS/$run.log)"
done

echo
echo "ThreadSanitizer reports per run and kind:"
for run in "${RUNS[@]}"; do
    reports=("$LOGS/$run"/report.*)
    if [ ! -e "${reports[0]}" ]; then
        echo "  $run: 0"
        continue
    fi
    total="$(cat "${reports[@]}" | grep -c 'WARNING: ThreadSanitizer:')"
    echo "  $run: $total"
    cat "${reports[@]}" | sed -n 's/.*WARNING: ThreadSanitizer: \(.*\) (pid=[0-9]*).*/\1/p' |
        sort | uniq -c | sort -rn | sed 's/^/      /'
    echo "    where (first frame of each report's summary):"
    cat "${reports[@]}" | grep '^SUMMARY: ThreadSanitizer:' | sed 's/^SUMMARY: ThreadSanitizer: //' |
        sort | uniq -c | sort -rn | head -8 | sed 's/^/      /'
done
