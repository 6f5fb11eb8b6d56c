#!/usr/bin/env bash
# Builds the VST 3 SDK's sample host, editorhost, for trying the plug-in by hand in
# the host the SDK itself ships (not part of CI):
#
#   tools/editorhost/build.sh <SDK checkout> [build folder]
#
# The checkout is Steinberg's vst3sdk with its base, cmake, pluginterfaces and
# public.sdk submodules (git clone --recursive https://github.com/steinbergmedia/vst3sdk;
# tried with 3.7.14). It is not changed: the sources are copied into the build folder
# (default build-editorhost), and the copy gets two guards of ours against faults of
# editorhost's own that would hide the plug-in's when another client destroys its
# window. Its close clears its X display pointer and then still handles its window's
# events, sending XEmbed focus messages through the cleared pointer (SIGSEGV in
# XSendEvent). And it goes on unmapping and destroying the window that is gone
# (BadWindow on its own connection, which Xlib's default handler ends with exit(1)):
# an error handler drops BadWindow on editorhost's own connection and hands every
# other error, the plug-in's included, to Xlib's default handler.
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

linux="$copy/public.sdk/samples/vst-hosting/editorhost/source/platform/linux"
python3 - "$linux" <<'PY'
import sys
linux = sys.argv[1]

def guard(path, guards):
    text = open(path).read()
    for head, line in guards:
        if text.count(head) != 1:
            sys.exit(f"{path}: {head.splitlines()[0]!r} not found as expected; the guards are not applied")
        text = text.replace(head, head + line)
    open(path, "w").write(text)

guard(f"{linux}/window.cpp", [
    # its events after its close are no longer its own
    ("bool X11Window::Impl::handleMainWindowEvent (const XEvent& event)\n{\n",
     "\tif (xDisplay == nullptr) return false; // closed: its events are no longer ours\n"),
])
guard(f"{linux}/platform.cpp", [
    # its own requests on its destroyed window fail; every other error goes on as before
    ("\tif ((xDisplay = XOpenDisplay (displayName.data ())) == nullptr)\n\t{\n\t\treturn;\n\t}\n",
     "\tstatic Display* ownDisplay = xDisplay;\n"
     "\tstatic XErrorHandler otherErrors = XSetErrorHandler ([] (Display* d, XErrorEvent* e) {\n"
     "\t\treturn d == ownDisplay && e->error_code == BadWindow ? 0 : otherErrors (d, e);\n"
     "\t});\n"),
])
PY

cmake -S "$here" -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DSDK="$copy"
cmake --build "$out/build" -j"${JOBS:-$(nproc 2>/dev/null || echo 2)}"
cp "$out/build/editorhost" "$out/editorhost"
echo "built $out/editorhost"
