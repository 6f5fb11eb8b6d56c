#!/usr/bin/env bash
# What an open plug-in window costs: runs tools/host (pink noise through the built
# bundle in real time, 48 kHz stereo, 256-sample blocks) under a virtual X server
# with the window closed, then open in the narrow layout, the wide layout and the
# wide layout with the analyser at 8192 points, and prints each run's share of one
# core (user + system time from /proc over the measured seconds) and the window's
# cost beside the closed run.
#
#   tools/window-cost.sh [build folder] [seconds]      (defaults: build, 20)
#
# Needs Xvfb (the test dependencies install it); the machine should be otherwise
# quiet. Runs in a home folder of its own,
# so the user's settings and presets are never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SECONDS_MEASURED="${2:-20}"
HOST="$BUILD/tools/t618_host"
SETTLE=5
[ -x "$HOST" ] || { echo "Build the host first: cmake --build $BUILD --target t618_host" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Writes the per-user settings file: layout (1 wide, 0 narrow) and analyser FFT order.
settings() {
    local dir="$WORK/home/.config/Norvale Circuits/T618 Solenne/Settings"
    mkdir -p "$dir"
    cat > "$dir/T618 Solenne_Globals.settings" <<EOF
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="zrbank_migrated" val="1"/>
  <VALUE name="iir_analyser_open" val="$1"/>
  <VALUE name="iir_spec_res" val="$2"/>
</PROPERTIES>
EOF
}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One run: prints the process's CPU share of one core in percent.
measure() {
    local pid t0 t1 hz
    hz="$(getconf CLK_TCK)"
    HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" \
        "$HOST" --seconds $((SETTLE + SECONDS_MEASURED + 2)) "$@" > "$WORK/host.log" 2>&1 &
    pid=$!
    sleep "$SETTLE"
    t0="$(ticks "$pid")"
    sleep "$SECONDS_MEASURED"
    t1="$(ticks "$pid")"
    wait "$pid" || true
    awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$SECONDS_MEASURED" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / s }'
}

run_all() {
    settings 1 0
    closed="$(measure --no-editor)"
    settings 0 0
    narrow="$(measure)"
    settings 1 0
    wide="$(measure)"
    settings 1 13
    wide8k="$(measure)"
    printf '%-28s %6s %%\n' "closed (audio only)" "$closed"
    for row in "narrow:$narrow" "wide:$wide" "wide, analyser 8192:$wide8k"; do
        name="${row%%:*}"
        value="${row##*:}"
        cost="$(awk -v o="$value" -v c="$closed" 'BEGIN { printf "%.2f", o - c }')"
        printf '%-28s %6s %%   window costs %s %%\n' "open $name" "$value" "$cost"
    done
}

if [ -n "${T618_WINDOW_COST_IN_XVFB:-}" ]; then
    run_all
else
    T618_WINDOW_COST_IN_XVFB=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$BUILD" "$SECONDS_MEASURED"
fi
