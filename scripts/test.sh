#!/usr/bin/env bash
# Installs the build dependencies, builds everything and runs the whole test suite.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/deps.sh"
"$ROOT/scripts/check-format.sh"

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "${LAUNCHER[@]}"
cmake --build "$BUILD_DIR" -j "$JOBS"

# The editor tests need an X display: one virtual server for the whole run. It must
# not reset when its last client leaves: the test processes come and go in parallel,
# and one that connects or writes while the server resets dies of SIGPIPE.
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    ctest --test-dir "$BUILD_DIR" -j "$JOBS" --output-on-failure --timeout 600
