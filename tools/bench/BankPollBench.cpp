// CPU time of one poll pass of the bank poll thread over a big bank nobody touches:
// 30,000 presets in 1,500 folders (30 groups of 50 folders of 20 presets), every
// preset already read by the passes before. The open browser starts such a pass
// every 1.5 s, so 15 ms of CPU per pass is 1 % of a core. The process's CPU time is
// measured, the poll thread's included. Run it alone with
//   build/tools/t618_bench --benchmark_filter='BM_IdlePollPass'

#include "bank/BankPollThread.h"
#include "bank/PresetFile.h"
#include "model/Identifiers.h"
#include "tools/bench/BenchPreset.h"

#include <benchmark/benchmark.h>

#include <optional>

using namespace t618;
using namespace t618::bank;

namespace
{
constexpr int kGroups = 30;
constexpr int kFoldersPerGroup = 50;
constexpr int kPresetsPerFolder = 20;
constexpr int kPresets = kGroups * kFoldersPerGroup * kPresetsPerFolder;

/** The bank in the temporary folder, removed with the object. */
struct HugeBank
{
    HugeBank()
    {
        const PresetData record = bench::typicalPreset();

        const auto model = root.getChildFile ("model" + ids::presetExtension);
        root.createDirectory();
        writePresetFile (model, record, nullptr);
        juce::MemoryBlock content;
        model.loadFileAsData (content);
        model.deleteFile();

        for (int folder = 0; folder < kGroups * kFoldersPerGroup; ++folder)
        {
            const auto dir = root.getChildFile ("Group " + juce::String (folder / kFoldersPerGroup))
                                 .getChildFile ("Folder " + juce::String (folder % kFoldersPerGroup));
            dir.createDirectory();
            for (int preset = 0; preset < kPresetsPerFolder; ++preset)
                dir.getChildFile ("Preset " + juce::String (folder * kPresetsPerFolder + preset) + ids::presetExtension)
                    .replaceWithData (content.getData(), content.getSize());
        }
    }

    ~HugeBank() { root.deleteRecursively(); }

    const juce::File root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("t618pollbench", "");
};

/** A poll thread over the bank, driven one pass at a time as the browser drives it. */
struct Poll
{
    explicit Poll (const juce::File& root)
        : thread ([this] (BankPollResult result) { last = std::move (result); }, root)
    {
    }

    bool pass()
    {
        last.reset();
        if (! thread.startPass (snapshot, 0) || ! thread.waitUntilIdle (120000) || ! last.has_value()
            || last->index == nullptr)
            return false;
        snapshot = last->index;
        return true;
    }

    std::optional<BankPollResult> last;
    std::shared_ptr<const BankIndex> snapshot;
    BankPollThread thread;
};

void BM_IdlePollPass (benchmark::State& state)
{
    HugeBank bank;
    Poll poll (bank.root);
    // The first passes read the bank, a read budget at a time.
    for (int pass = 0; pass < 40 && (poll.snapshot == nullptr || poll.snapshot->unreadCount > 0); ++pass)
        if (! poll.pass())
            break;
    if (poll.snapshot == nullptr || poll.snapshot->unreadCount > 0 || (int) poll.snapshot->entries.size() != kPresets)
    {
        state.SkipWithError ("the passes did not index the whole bank");
        return;
    }

    for (auto _ : state)
        if (! poll.pass())
            state.SkipWithError ("a pass failed");
    state.counters["presets"] = (double) poll.snapshot->entries.size();
}
BENCHMARK (BM_IdlePollPass)->MeasureProcessCPUTime()->Unit (benchmark::kMillisecond)->Iterations (20);
} // namespace
