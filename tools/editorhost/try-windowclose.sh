#!/usr/bin/env bash
# Has another X client destroy editorhost's window while the plug-in's view is open
# in it, as `xdotool windowclose` (and session managers, tiling window managers) do,
# a number of times, and counts how editorhost ended. Run it under an X server with
# a window manager, for example:
#
#   xvfb-run -a -s "-screen 0 1920x1080x24" sh -c 'openbox & sleep 1; \
#       tools/editorhost/try-windowclose.sh build-editorhost/editorhost <bundle.vst3> 10'
#
# Optional fourth argument: extra editorhost options (such as --secondWindow, which
# then closes nothing itself: the host ends on its own); optional fifth: the status
# the host ends with on its own (with --secondWindow it refuses the second view with
# exit(-1), 255, releasing the plug-in from its exit handlers). Each run gets a HOME
# of its own. A clean exit is that status (0 unless given) with no "X Error" in the
# host's output.
set -uo pipefail

host=$1 bundle=$2 runs=${3:-10} options=${4:-} expected=${5:-0}
clean=0
for run in $(seq 1 "$runs"); do
    home=$(mktemp -d)
    log="$home/host.log"
    HOME="$home" "$host" $options "$bundle" >"$log" 2>&1 &
    pid=$!
    if [[ -z "$options" ]]; then
        # The plug-in's window is the one that names the process (editorhost's own
        # does not); the host's window holds it two levels up.
        window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
        sleep 1.5 # the plug-in's window shows and paints
        for _ in 1 2; do
            [[ -n "$window" ]] && window=$(xwininfo -id "$window" -children 2>/dev/null |
                awk '/Parent window id/ { print $4 }')
        done
        [[ -n "$window" ]] && xdotool windowclose "$window" 2>/dev/null
    fi
    status=hang
    for _ in $(seq 1 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            status=$?
            break
        fi
        sleep 0.1
    done
    if [[ $status == hang ]]; then
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    xerrors=$(grep -c "X Error" "$log")
    verdict=fault
    if [[ $status == "$expected" && $xerrors == 0 ]]; then
        verdict=clean
        clean=$((clean + 1))
    fi
    echo "run $run: exit $status, $xerrors X error(s): $verdict"
    [[ $verdict == fault ]] && sed 's/^/    /' "$log" | head -20
    rm -rf "$home"
done
echo "$clean of $runs clean"
