#!/usr/bin/env bash
# What a block costs through the framework's VST 3 host, in instructions, and where
# they go: runs t618_hostbench's stereo (or mono) benchmark at one block size under
# callgrind, counting inside runPluginBlocks alone, and prints the instructions a
# block of the whole and of each part:
#
#   bench      the benchmark's own loop (the copy of the noise into the host's buffer)
#   host       the framework's VST 3 hosting around the call (its locks, the event
#              and parameter lists, the play-head)
#   wrapper    the plug-in's VST 3 wrapper outside the processor (the callback lock,
#              parameter queues, bus and channel set-up)
#   entry      the processor outside the chain (sanitising, widening and narrowing,
#              meters, analyser taps, block stamp)
#   chain      the signal chain
#
# The blocks are counted from runPluginBlocks' calls (1024 samples each), not from
# the calls callgrind gives the plug-in's own functions: those also count the calls
# made outside the measured span (the warm-up, the reference instance in blocks of
# 1024), about a sixth more at 32-sample blocks.
#
#   tools/hostbench/callgrind-split.sh [build folder] [block] [channels]
#
# defaults: build 32 2. T618_HOSTBENCH_BUNDLE=<path>.vst3 measures another build's
# bundle, as it does for the benchmark.
set -euo pipefail

build="${1:-build}"
block="${2:-32}"
channels="${3:-2}"
bench="$build/tools/t618_hostbench"
[[ -x "$bench" ]] || { echo "no $bench: build the t618_hostbench target first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" --collect-atstart=no \
    --toggle-collect='*runPluginBlocks*' \
    "$bench" --benchmark_filter="channels:$channels/block:$block/" >"$out/bench.log" 2>&1 \
    || { cat "$out/bench.log" >&2; exit 1; }

callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind.out" >"$out/inclusive.txt"
callgrind_annotate --tree=calling --threshold=100 "$out/callgrind.out" >"$out/calling.txt"

# Inclusive instructions of the first function whose name holds the text.
inclusive()
{
    grep -F -- "$1" "$out/inclusive.txt" | grep -v 'thunk' | head -1 | awk '{ gsub(",", "", $1); print $1 }'
}

calls="$(grep -F '>   ???:(anonymous namespace)::runPluginBlocks' "$out/calling.txt" | head -1 \
    | sed -E 's/.*\(([0-9,]+)x\).*/\1/' | tr -d ,)"
[[ -n "$calls" && "$calls" -gt 0 ]] || { echo "runPluginBlocks was not counted" >&2; exit 1; }

total="$(inclusive 'runPluginBlocks(')"
host="$(inclusive 'juce::VST3PluginInstance::processBlock(juce::AudioBuffer<float>&')"
wrapper="$(inclusive 'juce::JuceVST3Component::process(Steinberg::Vst::ProcessData&)')"
entry="$(inclusive 't618::core::PluginProcessor::processBlock(juce::AudioBuffer<float>&')"
chain="$(inclusive 't618::dsp::SubProcessor::process(juce::AudioBuffer<double>&)')"

awk -v calls="$calls" -v block="$block" -v channels="$channels" \
    -v total="$total" -v host="$host" -v wrapper="$wrapper" -v entry="$entry" -v chain="$chain" 'BEGIN {
    blocks = calls * 1024 / block
    printf "%d-sample blocks, %d channel(s): %d blocks measured\n", block, channels, blocks
    printf "%-8s %9.0f instructions a block\n", "whole", total / blocks
    printf "%-8s %9.0f\n", "bench", (total - host) / blocks
    printf "%-8s %9.0f\n", "host", (host - wrapper) / blocks
    printf "%-8s %9.0f\n", "wrapper", (wrapper - entry) / blocks
    printf "%-8s %9.0f\n", "entry", (entry - chain) / blocks
    printf "%-8s %9.0f\n", "chain", chain / blocks
}'
