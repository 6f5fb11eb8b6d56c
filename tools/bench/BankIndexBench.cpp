// Speed of the bank poll pass over a generated bank of 2000 presets in 100 folders.
// Targets on one core: the first pass under 1 s, an unchanged pass under 20 ms. The
// poll thread's own passes go on from the one before (unchangedPollPass): over an
// untouched bank they look at each folder once and build nothing.

#include "bank/BankIndex.h"
#include "bank/BankPollPass.h"
#include "bank/BankScan.h"
#include "bank/PresetFile.h"
#include "tools/bench/BenchPreset.h"

#include <benchmark/benchmark.h>

using namespace t618;
using namespace t618::bank;

namespace
{
constexpr int kFolders = 100;
constexpr int kPresetsPerFolder = 20;

/** A generated bank in the temporary folder, removed with the object. */
struct GeneratedBank
{
    GeneratedBank()
    {
        const PresetData record = bench::typicalPreset();

        for (int folder = 0; folder < kFolders; ++folder)
            for (int preset = 0; preset < kPresetsPerFolder; ++preset)
                writePresetFile (root.getChildFile ("Folder " + juce::String (folder))
                                     .getChildFile ("Preset " + juce::String (preset) + ".T618Preset"),
                                 record, nullptr);
    }

    ~GeneratedBank() { root.deleteRecursively(); }

    const juce::File root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("t618bankbench", "");
};

GeneratedBank& bank()
{
    static GeneratedBank generated;
    return generated;
}

void firstIndexPass (benchmark::State& state)
{
    const auto& root = bank().root;
    for (auto _ : state)
    {
        BankIndex index;
        benchmark::DoNotOptimize (buildBankIndex (root, nullptr, index, nullptr, kBankReadBudget));
        if (index.entries.size() != (size_t) (kFolders * kPresetsPerFolder) || index.unreadCount != 0)
            state.SkipWithError ("the pass did not index the whole bank");
    }
}
BENCHMARK (firstIndexPass)->Unit (benchmark::kMillisecond);

void unchangedFingerprintPass (benchmark::State& state)
{
    const auto& root = bank().root;
    for (auto _ : state)
    {
        int budget = 0;
        benchmark::DoNotOptimize (scanBankFolder (root, root, nullptr, nullptr, nullptr, budget));
    }
}
BENCHMARK (unchangedFingerprintPass)->Unit (benchmark::kMillisecond);

void unchangedIndexPass (benchmark::State& state)
{
    const auto& root = bank().root;
    BankIndex previous;
    buildBankIndex (root, nullptr, previous, nullptr, kBankReadBudget);

    for (auto _ : state)
    {
        BankIndex index;
        benchmark::DoNotOptimize (buildBankIndex (root, nullptr, index, &previous, kBankReadBudget));
    }
}
BENCHMARK (unchangedIndexPass)->Unit (benchmark::kMillisecond);

void unchangedPollPass (benchmark::State& state)
{
    const auto& root = bank().root;
    BankPollMemory memory;
    auto previous = runBankPollPass (root, nullptr, 0, nullptr, {}, &memory)->index;

    for (auto _ : state)
    {
        const auto result = runBankPollPass (root, previous, 0, nullptr, {}, &memory);
        if (result->index != previous)
            state.SkipWithError ("an untouched bank gave a new snapshot");
    }
}
BENCHMARK (unchangedPollPass)->Unit (benchmark::kMillisecond);
} // namespace
