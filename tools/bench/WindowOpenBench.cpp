// What the first window of a process costs before the user sees it: building the
// editor and its first paint, and the memory it leaves behind.
//
// BM_FirstWindowOpen/layout: one open in the narrow (0) or wide (1) layout. Only the
// first window of a process finds the images cold, so run one case per process:
//   t618_bench --benchmark_filter='BM_FirstWindowOpen/layout:0'
// Counters: open_ms (construction and first paint), decoded_MB (the decoded pixels
// of the embedded images after it), rss_MB (the process's resident memory that the
// open added).

#include <benchmark/benchmark.h>

#include "core/PluginProcessor.h"
#include "core/ReferenceGeometry.h"
#include "editor/PluginEditor.h"
#include "model/Identifiers.h"
#include "resources/ImageLoading.h"

#include <chrono>
#include <fstream>
#include <string>

using namespace t618;

namespace
{
double residentMegabytes()
{
    std::ifstream status ("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "VmRSS:")
        {
            double kb = 0.0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore (1 << 12, '\n');
    }
    return 0.0;
}

void BM_FirstWindowOpen (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::PluginProcessor processor;
    processor.getWindow().getSessionWindowState().setLayout (layoutFor (state.range (0) != 0));
    processor.getWindow().getSessionWindowState().setHeight ((int) core::ReferenceGeometry::referenceHeight);

    for (auto _ : state)
    {
        const double before = residentMegabytes();
        const auto start = std::chrono::steady_clock::now();
        gui::PluginEditor editor (processor.getEditorParts());
        juce::Image frame (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        {
            juce::Graphics g (frame);
            editor.paintEntireComponent (g, true);
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        state.counters["open_ms"] = took.count();
        state.counters["rss_MB"] = residentMegabytes() - before;
        state.counters["decoded_MB"] = (double) resources::decodedImageBytes() / (1024.0 * 1024.0);
    }
}
BENCHMARK (BM_FirstWindowOpen)->ArgName ("layout")->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
