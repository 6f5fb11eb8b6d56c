#!/usr/bin/env bash
# Builds tools/host against the framework's modules as installed, without the
# patches the project applies to its own copy (see CMakeLists.txt here):
#
#   tools/jucehost/build.sh [project build folder] [host build folder]
#       (defaults: build, build-jucehost)
#
# The host lands in <host build folder>/t618_juce_host; tools/window-cost.sh runs it
# in place of the project's own host with T618_HOST=<that path>.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
project_build=$(cd "${1:-build}" && pwd)
out=$(mkdir -p "${2:-build-jucehost}" && cd "${2:-build-jucehost}" && pwd)
launcher=()
if command -v ccache > /dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$out" -DCMAKE_BUILD_TYPE=Release -DT618_BUILD="$project_build" "${launcher[@]}"
cmake --build "$out" -j"${JOBS:-3}"
echo "built $out/t618_juce_host"
