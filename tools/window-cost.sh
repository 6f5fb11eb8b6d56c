#!/usr/bin/env bash
# What an open plug-in window costs: runs tools/host (pink noise through the built
# bundle in real time, 48 kHz stereo, 256-sample blocks) under a virtual X server
# with the window closed, then open in the narrow layout, the wide layout and the
# wide layout with the analyser at 8192 points, and prints each run's share of one
# core (the time its threads ran, from /proc over the measured seconds), the
# process's wake-ups a second (voluntary context switches of all its threads) and
# the window's cost beside the closed run.
#
# The time a thread ran is the scheduler's own sum (schedstat, in nanoseconds). The
# user and system times of /proc/<pid>/stat are samples at the clock's ticks (100 a
# second), and a thread that wakes a few hundred times a second for a fraction of a
# millisecond is charged a whole tick or none: their shares of a few percent swing by
# half a percent from one run to the next.
#
# The host's own window costs something too (the framework's hosts repaint and poll
# their windows, at every vertical blank: 60 Hz where the display names no refresh
# rate, as Xvfb); a run with the host's window open and empty measures that, and
# each window's cost is given beside it as well: what the plug-in's view adds.
#
# The pointer rests where the virtual server starts it, the middle of its screen,
# which lies over the wide window's analyser: its readout follows the traces there.
#
# Until a plug-in view first attaches, the framework's VST 3 wrapper on Linux runs
# the plug-in's messages on a thread of its own (ours sleeps until it has work; the
# framework's as it comes wakes every millisecond to look); the host's run loop
# takes over once a window opens. The closed run counts that thread, the
# "stand-in": what it runs (the processor's housekeeping and meter timers) is work
# of the closed plug-in, which goes on in the host's thread once a window is open.
# Its share is also shown apart.
#
#   tools/window-cost.sh [build folder] [seconds] [rounds]   (defaults: build, 20, 1)
#   T618_BUNDLE=<bundle folder> tools/window-cost.sh         (another build's bundle)
#   tools/window-cost.sh <build>,<build>... [seconds] [rounds] (builds compared)
#
# With several rounds every run is made once a round, the runs of a round one after
# another, and each figure is the median of its rounds: a shared or virtual machine
# varies by half a percent of a core from one run to the next.
#
# Builds given apart by commas are compared: each folder holds a host (tools/t618_host)
# and the bundle built with it (T618Solenne_artefacts), as a build folder does, and each
# differs from the first in what it was built with (a framework patch switched off, say).
# A round makes each kind of run once with every build, one after another, so a change
# of the machine's load falls on all of them alike. For each kind and build it prints
# the medians and the lowest and highest of the rounds, and its difference from the
# first build: the median of the rounds' differences and their lowest and highest. A
# difference whose range holds zero is inside the run-to-run spread.
# T618_WINDOW_RUNS names the kinds of run to make (closed, empty, narrow, wide, wide8k;
# all unless named), so a comparison can keep to the windows a change concerns; a
# single build's runs always hold the closed one, beside which the windows are given.
#
# T618_HOST names another host program to run in place of the build's own (each
# build's own in a comparison when unset): tools/jucehost/build.sh builds the same
# host against the framework's modules as installed, as other hosts built on the
# framework are, whose windows blank and repaint with the framework's own code and
# not with the plug-in's patched copy, which the project's own host shares.
# T618_WINDOW_MANAGER names a window manager to start on the virtual server first
# (openbox, say): it frames the host's window as a desktop does. T618_POINTER=x,y
# moves the pointer there before each run ("none" moves it off every window, to the
# screen's bottom right corner). T618_CPU=n pins the host to that processor
# (taskset), away from a busy machine's other work. T618_SETTLE is the wait in
# seconds before the measured time (default 5): a loaded machine opens a window late.
#
# Needs Xvfb (the test dependencies install it); the machine should be otherwise
# quiet. Runs in a home folder of its own, so the user's settings and presets are
# never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILDS="${1:-build}"
SECONDS_MEASURED="${2:-20}"
ROUNDS="${3:-1}"
IFS=, read -r -a BUILD_LIST <<< "$BUILDS"
BUILD="${BUILD_LIST[0]}"
HOST="${T618_HOST:-$BUILD/tools/t618_host}"
SETTLE="${T618_SETTLE:-5}"
for build in "${BUILD_LIST[@]}"; do
    [ -x "${T618_HOST:-$build/tools/t618_host}" ] || {
        echo "Build the host first: cmake --build $build --target t618_host" >&2
        exit 1
    }
done
# The stand-in thread keeps the program's name, as the system cuts it.
PROGRAM_NAME="$(basename "$HOST" | cut -c 1-15)"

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

# One line a thread of the process: "stand-in" or "other", nanoseconds run, voluntary
# context switches. The stand-in is the wrapper's message thread: its name is too
# long for the system to take, so it keeps the program's, like no other thread but
# the main one (the host names its audio thread).
threads() {
    local t kind comm ns key value switches
    for t in /proc/"$1"/task/*; do
        # Shell builtins only: on a loaded machine a process started per thread would
        # spread the two snapshots over seconds.
        comm="" ns="" switches=""
        read -r comm 2> /dev/null < "$t/comm" || true
        read -r ns _ 2> /dev/null < "$t/schedstat" || true
        while read -r key value _; do
            [ "$key" = "voluntary_ctxt_switches:" ] && switches="$value"
        done 2> /dev/null < "$t/status" || true
        # A thread that ended while the others were read counts up to nothing.
        if [ -z "$ns" ] || [ -z "$switches" ]; then continue; fi
        kind=other
        [ "${t##*/}" != "$1" ] && [ "$comm" = "$PROGRAM_NAME" ] && kind=stand-in
        printf '%s %s %s %s\n' "${t##*/}" "$kind" "$ns" "$switches"
    done
}

# Puts the pointer where T618_POINTER says, if it says.
place_pointer() {
    case "${T618_POINTER:-}" in
        "") ;;
        none) xdotool mousemove 1919 1079 ;;
        *) xdotool mousemove "${T618_POINTER%%,*}" "${T618_POINTER##*,}" ;;
    esac
}

# One run: prints "cpu wakes stand-in": the process's CPU share of one core in
# percent and its wake-ups a second, and the stand-in's CPU share (counted in the first).
measure() {
    local pid pinned=()
    [ -n "${T618_CPU:-}" ] && pinned=(taskset -c "$T618_CPU")
    place_pointer
    HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" \
        "${pinned[@]}" "$HOST" ${T618_BUNDLE:+--bundle "$T618_BUNDLE"} --seconds $((SETTLE + SECONDS_MEASURED + 5)) "$@" \
        > "$WORK/host.log" 2>&1 &
    pid=$!
    sleep "$SETTLE"
    threads "$pid" > "$WORK/t0"
    sleep "$SECONDS_MEASURED"
    threads "$pid" > "$WORK/t1"
    wait "$pid" || true
    # A thread that came in between counts from nothing; one that went (a start-up
    # worker a loaded machine kept running past the settling time) is left out.
    awk -v s="$SECONDS_MEASURED" '
        NR == FNR { c0[$1] = $3; w0[$1] = $4; next }
        { c[$2] += $3 - c0[$1]; w += $4 - w0[$1] }
        END { printf "%.2f %.0f %.2f", 100 * (c["other"] + c["stand-in"]) / 1e9 / s, w / s,
                     100 * c["stand-in"] / 1e9 / s }' \
        "$WORK/t0" "$WORK/t1"
}

# The bundle a build folder holds.
bundle_of() {
    local bundle
    for bundle in "$1"/T618Solenne_artefacts/*/VST3/"T618 Solenne.vst3"; do
        [ -d "$bundle" ] && echo "$bundle" && return
    done
    echo "No bundle in $1: cmake --build $1 --target T618Solenne_VST3" >&2
    exit 1
}

# The median of the numbers given, one a line.
median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Each field ("cpu wakes stand-in") of one kind of run, the median of its rounds.
medians() {
    local field format
    for field in 1 2 3; do
        format='%.2f '
        [ "$field" = 2 ] && format='%.0f '
        # shellcheck disable=SC2059
        printf "$format" "$(awk -v f="$field" '{ print $f }' "$WORK/runs.$1" | median)"
    done
}

run_all() {
    local c w s e ew oc ow row name value round kind
    local kinds=" ${T618_WINDOW_RUNS:-closed empty narrow wide wide8k} "
    # Another host plays the build's bundle.
    [ -n "${T618_HOST:-}" ] && [ -z "${T618_BUNDLE:-}" ] && T618_BUNDLE="$(bundle_of "$BUILD")"
    # The closed run is what every window is measured beside.
    [[ "$kinds" == *" closed "* ]] || kinds=" closed$kinds"
    for ((round = 0; round < ROUNDS; ++round)); do
        for kind in $kinds; do
            compared_run "$kind" >> "$WORK/runs.$kind"
            echo >> "$WORK/runs.$kind"
        done
    done
    [ "$ROUNDS" -gt 1 ] && echo "Medians of $ROUNDS rounds:"
    read -r c w s <<< "$(medians closed)"
    printf '%-28s %6s %%  %6s wake-ups/s\n' "closed" "$c" "$w"
    printf "%-28s %6s %%  (counted above)\n" "  of which the stand-in" "$s"
    e="$c" ew="$w"
    if [[ "$kinds" == *" empty "* ]]; then
        read -r e ew s <<< "$(medians empty)"
        printf "%-28s %6s %%  %6s wake-ups/s   the host's window costs %s %%\n" "closed, host window empty" "$e" "$ew" \
            "$(awk -v e="$e" -v c="$c" 'BEGIN { printf "%.2f", e - c }')"
    fi
    for row in "narrow:narrow" "wide:wide" "wide8k:wide, analyser 8192"; do
        kind="${row%%:*}"
        name="${row##*:}"
        [[ "$kinds" == *" $kind "* ]] || continue
        read -r oc ow s <<< "$(medians "$kind")"
        awk -v name="open $name" -v oc="$oc" -v ow="$ow" -v c="$c" -v w="$w" -v e="$e" -v ew="$ew" 'BEGIN {
            printf "%-28s %6.2f %%  %6d wake-ups/s   window costs %.2f %%, %d wake-ups/s; the view %.2f %%, %d wake-ups/s\n",
                name, oc, ow, oc - c, ow - w, oc - e, ow - ew }'
    done
    [ "$ROUNDS" -gt 1 ] || return 0
    # Each round's window beside the same round's closed run: how far the machine's
    # changing load moves the window's cost.
    echo "Each round's window beside its closed run, median [lowest, highest]:"
    for kind in narrow wide wide8k; do
        [[ "$kinds" == *" $kind "* ]] || continue
        printf '%-28s %s %% of a core\n' "  $kind" \
            "$(paste -d ' ' "$WORK/runs.$kind" "$WORK/runs.closed" | awk 'NF { print $1 - $4 }' | spread)"
    done
}

# One kind of run of the comparison: its settings file, then the host's options.
compared_run() {
    case "$1" in
        closed) settings 1 0 && measure --no-editor ;;
        empty) settings 1 0 && measure --no-editor --empty-window ;;
        narrow) settings 0 0 && measure ;;
        wide) settings 1 0 && measure ;;
        wide8k) settings 1 13 && measure ;;
        *) echo "No such kind of run: $1" >&2 && exit 1 ;;
    esac
}

# Prints the median, lowest and highest of the numbers given, one a line.
spread() {
    sort -g | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.2f [%.2f, %.2f]", m, v[1], v[NR] }'
}

compare_all() {
    local round kind i field label
    local kinds="${T618_WINDOW_RUNS:-closed empty narrow wide wide8k}"
    for ((round = 0; round < ROUNDS; ++round)); do
        for kind in $kinds; do
            for i in "${!BUILD_LIST[@]}"; do
                HOST="${T618_HOST:-${BUILD_LIST[$i]}/tools/t618_host}" T618_BUNDLE="$(bundle_of "${BUILD_LIST[$i]}")" \
                    compared_run "$kind" >> "$WORK/compare.$kind.$i"
                echo >> "$WORK/compare.$kind.$i"
            done
        done
    done
    echo "Medians [lowest, highest] of $ROUNDS rounds; each build beside ${BUILD_LIST[0]}: the rounds' differences"
    for kind in $kinds; do
        for field in 1 2; do
            label="% of a core"
            [ "$field" = 2 ] && label="wake-ups/s"
            for i in "${!BUILD_LIST[@]}"; do
                printf '%-8s %-12s %-40s %s' "$kind" "$label" "${BUILD_LIST[$i]}" \
                    "$(awk -v f="$field" '{ print $f }' "$WORK/compare.$kind.$i" | spread)"
                if [ "$i" != 0 ]; then
                    printf '   beside the first %s' "$(paste -d ' ' "$WORK/compare.$kind.$i" "$WORK/compare.$kind.0" |
                        awk -v f="$field" '{ print $f - $(f + 3) }' | spread)"
                fi
                echo
            done
        done
    done
}

if [ -n "${T618_WINDOW_COST_IN_XVFB:-}" ]; then
    if [ -n "${T618_WINDOW_MANAGER:-}" ]; then
        "$T618_WINDOW_MANAGER" > /dev/null 2>&1 &
        manager=$!
        trap 'kill "$manager" 2> /dev/null; rm -rf "$WORK"' EXIT
        sleep 1
    fi
    if [ "${#BUILD_LIST[@]}" -gt 1 ]; then
        compare_all
    else
        run_all
    fi
else
    T618_WINDOW_COST_IN_XVFB=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$BUILDS" "$SECONDS_MEASURED" "$ROUNDS"
fi
