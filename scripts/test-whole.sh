#!/usr/bin/env bash
# Runs every built test program whole (all its tests in one process) and then
# shuffled with a few seeds: no test may depend on what another left behind.
# ctest starts one process per test, so it cannot see that. Build first
# (scripts/test.sh); T618_SEEDS chooses the seeds.
set -euo pipefail
source "$(dirname "$0")/common.sh"

SEEDS="${T618_SEEDS:-1 2 3}"
LOGS="$BUILD_DIR/test-whole"
mkdir -p "$LOGS"

failed=0
for program in "$BUILD_DIR"/tests/t618_tests_* "$BUILD_DIR"/tests/host/t618_tests_host; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name="$(basename "$program")"
    for seed in whole $SEEDS; do
        args=()
        [ "$seed" = whole ] || args=(--gtest_shuffle "--gtest_random_seed=$seed")
        log="$LOGS/$name.$seed.log"
        if xvfb-run -a -s "-screen 0 1920x1080x24" "$program" "${args[@]}" >"$log" 2>&1; then
            echo "$name ($seed): passed"
        else
            echo "$name ($seed): FAILED, see $log"
            failed=1
        fi
    done
done
exit "$failed"
