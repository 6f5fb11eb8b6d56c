// One folder of 100,000 presets against an empty bank: opening the window (the
// editor built and painted, its browser hidden) must stay within 1.5 times the
// empty bank's; opening the browser on that folder, and the two sorts of such a
// folder (its listing in bank order, the index rows), are measured on their own.
// The files are written once (about a minute), in the bank of the throwaway HOME
// BrowserBench.cpp sets.
// Run them alone with
//   build/tools/t618_bench --benchmark_filter='BM_BigFolder'

#include "bank/BankListings.h"
#include "bank/BankOrder.h"
#include "bank/BankPaths.h"
#include "bank/FileStamp.h"
#include "bank/PresetFile.h"
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "model/Identifiers.h"
#include "tools/bench/BenchPreset.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace t618;

namespace
{
constexpr int kBigFolder = 100000;

/** The bank root holding count presets in one folder, "All" (or nothing). */
void fillBank (int count)
{
    static int filled = -1;
    if (filled == count)
        return;

    const auto root = bank::getBankRoot();
    root.deleteRecursively();
    root.createDirectory();
    if (count > 0)
    {
        const auto folder = root.getChildFile ("All");
        folder.createDirectory();
        juce::MemoryBlock bytes;
        const auto first = folder.getChildFile ("Preset 0" + ids::presetExtension);
        bank::writePresetFile (first, bench::typicalPreset(), nullptr);
        first.loadFileAsData (bytes);
        // Names of the kinds a big pack holds: numbers, letter case, accents.
        const char* const stems[] = { "Preset ", "pad ", "Bass ", "\xc3\x89lan ", "Lead-", "keys " };
        for (int i = 1; i < count; ++i)
            folder
                .getChildFile (juce::String (juce::CharPointer_UTF8 (stems[i % 6])) + juce::String (i)
                               + ids::presetExtension)
                .replaceWithData (bytes.getData(), bytes.getSize());
    }
    filled = count;
    // A folder changed within the last few seconds is listed afresh at every use, in
    // case a second change came within one tick of a coarse file-system clock; a user's
    // folder has long settled, so the measurement starts after that.
    juce::Thread::sleep ((bank::FileStamp::kSettleSeconds + 1) * 1000);
}

void paintOnce (juce::Component& c)
{
    juce::Image frame (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (frame);
    c.paintEntireComponent (g, true);
}

/** The window built and painted: what the user waits for when the window opens
    (its browser hidden). presets: 0 (an empty bank) or 100,000. */
void BM_BigFolderWindowOpen (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    fillBank ((int) state.range (0));
    core::PluginProcessor processor;
    for (auto _ : state)
    {
        gui::PluginEditor editor (processor.getEditorParts());
        paintOnce (editor);
    }
}
BENCHMARK (BM_BigFolderWindowOpen)
    ->ArgName ("presets")
    ->Arg (0)
    ->Arg (kBigFolder)
    ->Iterations (10)
    ->Unit (benchmark::kMillisecond);

/** The browser of an open window shown on the big folder and painted, against the
    same on an empty bank: the folder's listing and sort. */
void BM_BigFolderBrowserOpen (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    fillBank ((int) state.range (0));
    core::PluginProcessor processor;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = std::make_unique<gui::PluginEditor> (processor.getEditorParts());
        paintOnce (*editor);
        state.ResumeTiming();

        auto& browser = editor->getBrowser();
        browser.setBrowserVisible (true);
        const auto all = browser.getBankView().getFolders().indexOf (bank::getBankRoot().getChildFile ("All"));
        if (all >= 0)
            browser.getLists().showFolder (all);
        paintOnce (*editor);
        state.counters["listed"] = browser.getBankView().getPresets().size();

        state.PauseTiming();
        browser.setBrowserVisible (false);
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_BigFolderBrowserOpen)
    ->ArgName ("presets")
    ->Arg (0)
    ->Arg (kBigFolder)
    ->Iterations (10)
    ->Unit (benchmark::kMillisecond);

/** The listing of the big folder in bank order, from disk. */
void BM_BigFolderListing (benchmark::State& state)
{
    fillBank (kBigFolder);
    const auto folder = bank::getBankRoot().getChildFile ("All");
    for (auto _ : state)
        benchmark::DoNotOptimize (bank::listPresetsInFolder (folder));
}
BENCHMARK (BM_BigFolderListing)->Iterations (3)->Unit (benchmark::kMillisecond);

/** The two sorts alone, over the big folder's files in the order the disk lists them. */
void BM_BigFolderSortInBankOrder (benchmark::State& state)
{
    fillBank (kBigFolder);
    const auto files = bank::getBankRoot().getChildFile ("All").findChildFiles (juce::File::findFiles, false);
    for (auto _ : state)
    {
        auto sorted = files;
        bank::sortInBankOrder (sorted);
        benchmark::DoNotOptimize (sorted.getRawDataPointer());
    }
}
BENCHMARK (BM_BigFolderSortInBankOrder)->Iterations (3)->Unit (benchmark::kMillisecond);

void BM_BigFolderSortIndexRows (benchmark::State& state)
{
    fillBank (kBigFolder);
    std::vector<bank::BankIndex::Entry> rows;
    for (const auto& file : bank::getBankRoot().getChildFile ("All").findChildFiles (juce::File::findFiles, false))
    {
        rows.emplace_back();
        rows.back().file = file;
    }
    for (auto _ : state)
    {
        auto sorted = rows;
        bank::sortIndexEntries (sorted);
        benchmark::DoNotOptimize (sorted.data());
    }
}
BENCHMARK (BM_BigFolderSortIndexRows)->Iterations (3)->Unit (benchmark::kMillisecond);
} // namespace
