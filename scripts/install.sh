#!/usr/bin/env bash
# Installs the build dependencies, builds Release and installs the bundle into ~/.vst3.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/deps.sh"

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "${LAUNCHER[@]}"
cmake --build "$BUILD_DIR" --target T618Solenne_VST3 -j "$JOBS"

BUNDLE="$BUILD_DIR/T618Solenne_artefacts/Release/VST3/T618 Solenne.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/T618 Solenne.vst3"
cp -r "$BUNDLE" "$HOME/.vst3/"
echo "Installed: $HOME/.vst3/T618 Solenne.vst3"
