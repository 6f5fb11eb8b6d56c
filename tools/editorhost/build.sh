#!/usr/bin/env bash
# Builds the VST 3 SDK's sample host, editorhost, for trying the plug-in by hand in
# the host the SDK itself ships (not part of CI):
#
#   tools/editorhost/build.sh <SDK checkout> [build folder]
#
# The checkout is Steinberg's vst3sdk with its base, cmake, pluginterfaces and
# public.sdk submodules (git clone --recursive https://github.com/steinbergmedia/vst3sdk;
# tried with 3.7.14). It is not changed: the sources are copied into the build folder
# (default build-editorhost), and the copy gets one line of ours. editorhost's own
# close clears its X display pointer and then still handles its window's events,
# sending XEmbed focus messages through the cleared pointer (SIGSEGV in XSendEvent
# when another client destroys its window); the guard keeps that fault of the host's
# from hiding the plug-in's own.
#
# Then, for example:
#   build-editorhost/editorhost build/T618Solenne_artefacts/Release/VST3/T618\ Solenne.vst3
set -euo pipefail

if [[ $# -lt 1 || ! -d "$1/public.sdk/samples/vst-hosting/editorhost" ]]; then
    echo "usage: $0 <VST 3 SDK checkout with its submodules> [build folder]" >&2
    exit 2
fi
sdk=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mkdir -p "${2:-build-editorhost}" && cd "${2:-build-editorhost}" && pwd)

copy="$out/sdk"
rm -rf "$copy"
mkdir -p "$copy"
cp -r "$sdk/base" "$sdk/pluginterfaces" "$sdk/public.sdk" "$copy/"

window="$copy/public.sdk/samples/vst-hosting/editorhost/source/platform/linux/window.cpp"
guard='	if (xDisplay == nullptr) return false; // closed: its events are no longer ours'
python3 - "$window" "$guard" <<'PY'
import sys
path, guard = sys.argv[1], sys.argv[2]
text = open(path).read()
head = "bool X11Window::Impl::handleMainWindowEvent (const XEvent& event)\n{\n"
if text.count(head) != 1:
    sys.exit(f"{path}: handleMainWindowEvent not found as expected; the guard is not applied")
open(path, "w").write(text.replace(head, head + guard + "\n"))
PY

cmake -S "$here" -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DSDK="$copy"
cmake --build "$out/build" -j"$(nproc 2>/dev/null || echo 2)"
cp "$out/build/editorhost" "$out/editorhost"
echo "built $out/editorhost"
