#!/usr/bin/env bash
# Builds the pluginval validator (github.com/Tracktion/pluginval) from a checkout of
# its sources against the installed JUCE 7.0.5 modules, not the JUCE submodule the
# checkout names (which a source archive leaves empty): only the framework the
# plug-in is built with is needed. The build stays outside this repository.
#
#   tools/pluginval/build.sh <pluginval checkout> [build folder]
#
# The validator lands in <build folder>/pluginval_artefacts/Release/pluginval
# (the build folder defaults to <checkout>/build). Then, for example:
#   xvfb-run -a <validator> --strictness-level 10 --randomise --seed 0x2874dd0 \
#       --validate build/T618Solenne_artefacts/Release/VST3/T618\ Solenne.vst3
set -euo pipefail

if [ $# -lt 1 ] || [ ! -f "$1/CMakeLists.txt" ]; then
    echo "usage: $0 <pluginval checkout> [build folder]" >&2
    exit 2
fi
src="$(cd "$1" && pwd)"
build="${2:-$src/build}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"

# The checkout adds its own JUCE folder only when asked to fetch it; the installed
# JUCE is found right after its project starts instead. LADSPA hosting (which needs
# ladspa.h) and the FLAC and Ogg readers (which the installed modules take from
# system libraries) are left out: only VST 3 is validated here.
inject="$build/find-installed-juce.cmake"
cat >"$inject" <<'CMAKE'
find_package(JUCE CONFIG REQUIRED)
function(pluginval_without_ladspa)
    get_target_property(defs pluginval COMPILE_DEFINITIONS)
    list(TRANSFORM defs REPLACE "^JUCE_PLUGINHOST_LADSPA=1$" "JUCE_PLUGINHOST_LADSPA=0")
    list(APPEND defs JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)
    set_target_properties(pluginval PROPERTIES COMPILE_DEFINITIONS "${defs}")
endfunction()
cmake_language(DEFER CALL pluginval_without_ladspa)
CMAKE

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLUGINVAL_FETCH_JUCE=OFF \
    -DCMAKE_PROJECT_pluginval_INCLUDE="$inject" "${launcher[@]}"
cmake --build "$build" -j"${T618_JOBS:-3}" --target pluginval
echo "$build/pluginval_artefacts/Release/pluginval"
