// Speed of the preset browser on the message thread over generated banks of 1k,
// 5k and 20k presets: re-reading the lists, one search keystroke (target 16 ms at
// 20k), the tag menu's count and one step of the preset bar with the browser
// closed. No user action may hold the message thread for 100 ms at 5k presets.
//
// Stepping is also measured over two shapes of 20k presets: 1,020 folders (20
// groups of 50 folders of 20 presets) and one folder holding them all. A step of
// the preset bar (browser closed or open) and an arrow key in the preset list
// must each stay under 20 ms. Run them alone with
//   build/tools/t618_bench --benchmark_filter='BM_Step'
//
// The open browser left alone over 30k presets in 1,530 folders of Unicode and odd
// names may cost at most 2 % of a core more than the closed one (every thread of
// the process counted, the poll passes' included). Run it alone, under Xvfb, with
//   build/tools/t618_bench --benchmark_filter='BM_IdleOpenBrowser'

#include "bank/BankPaths.h"
#include "bank/BankScan.h"
#include "bank/FolderEntries.h"
#include "bank/PresetFile.h"
#include "browser/PresetBrowser.h"
#include "core/PluginProcessor.h"
#include "model/Identifiers.h"

#include "tools/bench/MessageLoop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

using namespace t618;

namespace
{
constexpr int kPresetsPerFolder = 50;
constexpr int kTemplates = 8;

/** Every benchmark of this program works on a throwaway bank and settings file,
    never the user's: the folders are set before the first benchmark runs. The
    framework finds the settings folder below HOME (~/.config), whatever
    XDG_CONFIG_HOME says, so HOME is a throwaway folder too: the browser's rebuild
    prunes the stars of presets missing from the bank it shows. */
struct ScratchFolders
{
    ScratchFolders()
    {
        folder.createDirectory();
        // The comparison with x42-eq still finds a copy in the user's ~/.lv2.
        if (const char* home = std::getenv ("HOME"); home != nullptr && std::getenv ("LV2_PATH") == nullptr)
            setenv ("LV2_PATH", (std::string (home) + "/.lv2").c_str(), 1);
        setenv ("HOME", folder.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    }
    ~ScratchFolders() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::createTempFile ("t618-browser-bench");
};
const ScratchFolders scratch;

/** How the generated presets are spread over folders. */
enum class Shape
{
    fiftyPerFolder,
    nestedFolders, // 20 groups of 50 folders of 20 presets: 1,020 folders
    oneFolder,
    oddNames // 30 groups of 50 folders of 20 presets, Unicode and odd names: 1,530 folders
};

constexpr int kGroups = 20;
constexpr int kFoldersPerGroup = 50;
constexpr int kOddGroups = 30;

/** Words of the names a big bank out in the world holds: accents, ligatures, other
    scripts, an emoji, digits that sort naturally, dashes, a trailing dot, doubled
    blanks, signs. */
const char* const kOddWords[] = { "\xc3\x89"
                                  "clair",
                                  "Stra\xc3\x9f"
                                  "e",
                                  "\xc3\x86r\xc3\xb8",
                                  "\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe9\x9f\xb3",
                                  "\xce\xa9mega",
                                  "\xf0\x9f\x8e\x9b Desk",
                                  "Pad 2",
                                  "pad 10",
                                  "W\xc3\xa4rme \xe2\x80\x94 Tape",
                                  "Airy.",
                                  "#hash",
                                  "semi;colon",
                                  "two  blanks",
                                  "\xc4\xb2ssel",
                                  "na\xc3\xafve caf\xc3\xa9" };
constexpr int kOddWordCount = (int) (sizeof (kOddWords) / sizeof (kOddWords[0]));

juce::String oddWord (int i)
{
    return juce::String (juce::CharPointer_UTF8 (kOddWords[i % kOddWordCount]));
}

/** The folder (below root) that preset i of a bank of that shape goes into. */
juce::File folderFor (const juce::File& root, Shape shape, int i, int count)
{
    switch (shape)
    {
        case Shape::oneFolder: return root.getChildFile ("All");
        case Shape::nestedFolders:
        {
            const auto leaf = (i * kGroups * kFoldersPerGroup) / count;
            return root.getChildFile ("Group " + juce::String (leaf / kFoldersPerGroup))
                .getChildFile ("Folder " + juce::String (leaf % kFoldersPerGroup));
        }
        case Shape::oddNames:
        {
            const auto leaf = (i * kOddGroups * kFoldersPerGroup) / count;
            const auto group = leaf / kFoldersPerGroup;
            return root.getChildFile ("Group " + juce::String (group) + " " + oddWord (group))
                .getChildFile (oddWord (leaf + 3) + " " + juce::String (leaf % kFoldersPerGroup));
        }
        case Shape::fiftyPerFolder: break;
    }
    return root.getChildFile ("Folder " + juce::String (i / kPresetsPerFolder));
}

/** The file name of preset i of a bank of that shape. */
juce::String presetNameFor (Shape shape, int i)
{
    if (shape == Shape::oddNames)
        return oddWord (i) + " " + juce::String (i) + " " + oddWord (i / 7 + 1);
    return "Preset " + juce::String (i);
}

/** The bank holding exactly count presets (spread as shape says), a processor and
    an open browser with a full index; rebuilt when another bank is asked for. */
struct BrowserBank
{
    BrowserBank (int count, Shape shape)
    {
        juce::MessageManager::getInstance();
        const auto root = bank::getBankRoot();
        root.deleteRecursively();
        root.createDirectory();
        processor = std::make_unique<core::PluginProcessor>();

        // A few preset files of distinct tags and descriptions, copied byte for byte.
        const juce::StringArray tagPool { "Warm", "Bright", "Pad", "Bass", "Vocal", "Drums", "Air", "Glue" };
        std::vector<juce::MemoryBlock> templates;
        for (int t = 0; t < kTemplates; ++t)
        {
            auto record = processor->getPresets().capturePresetData (
                "Template", "A " + tagPool[t].toLowerCase() + " setting with a gentle tilt and some drive.");
            record.tags = { tagPool[t], tagPool[(t + 3) % kTemplates] };
            const auto file = root.getChildFile ("template.tmp");
            bank::writePresetFile (file, record, nullptr);
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            templates.push_back (bytes);
            file.deleteFile();
        }

        for (int i = 1; i < count; ++i) // the Default makes the count
        {
            const auto folder = folderFor (root, shape, i, count);
            if (! folder.isDirectory())
                folder.createDirectory();
            const auto& bytes = templates[(size_t) (i % kTemplates)];
            folder.getChildFile (presetNameFor (shape, i) + ids::presetExtension)
                .replaceWithData (bytes.getData(), bytes.getSize());
        }

        // As a bank nobody changed in the last seconds: a folder changed within the
        // last few seconds is read afresh on every use (BankListingCache).
        const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
        root.setLastModificationTime (anHourAgo);
        bank::visitEntriesBelow (root, bank::LinkHandling::asEntries,
                                 [&anHourAgo] (const bank::FolderEntry& entry)
                                 {
                                     if (entry.isFolder)
                                         entry.file.setLastModificationTime (anHourAgo);
                                 });

        browser = std::make_unique<gui::PresetBrowser> (processor->getPresets());
        browser->setBounds (0, 0, gui::PresetBrowser::designWidth, gui::PresetBrowser::designHeight);
        auto index = std::make_shared<bank::BankIndex>();
        bank::buildBankIndex (root, nullptr, *index, nullptr, count + 1);
        browser->getIndex().install (index, browser->getIndex().getGeneration());
    }

    ~BrowserBank()
    {
        browser.reset();
        processor.reset();
    }

    std::unique_ptr<core::PluginProcessor> processor;
    std::unique_ptr<gui::PresetBrowser> browser;
};

std::unique_ptr<BrowserBank> current;

gui::PresetBrowser& browserWith (int count, Shape shape = Shape::fiftyPerFolder)
{
    static int currentCount = 0;
    static Shape currentShape = Shape::fiftyPerFolder;
    if (current == nullptr || currentCount != count || currentShape != shape)
    {
        current.reset();
        current = std::make_unique<BrowserBank> (count, shape);
        currentCount = count;
        currentShape = shape;
    }
    return *current->browser;
}

void BM_BrowserRebuildLists (benchmark::State& state)
{
    auto& browser = browserWith ((int) state.range (0));
    for (auto _ : state)
        browser.rebuildLists();
    state.counters["folders"] = browser.getBankView().getFolders().size();
}
BENCHMARK (BM_BrowserRebuildLists)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

void BM_BrowserSearchKeystroke (benchmark::State& state)
{
    auto& browser = browserWith ((int) state.range (0));
    const juce::String queries[] = { "warm", "warm p", "warm pr", "#pad" };
    auto& search = browser.getSearch();
    search.openField (0); // the field an open browser has
    int i = 0;
    for (auto _ : state)
    {
        search.getField()->setText (queries[i++ % 4], false);
        search.run();
    }
    state.counters["matches"] = browser.getBankView().getSearchMatches();
    search.clear();
    search.closeField();
}
BENCHMARK (BM_BrowserSearchKeystroke)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

void BM_BrowserTagCount (benchmark::State& state)
{
    auto& browser = browserWith ((int) state.range (0));
    juce::StringArray spellings;
    for (auto _ : state)
        benchmark::DoNotOptimize (browser.getTags().countBankTags (spellings));
}
BENCHMARK (BM_BrowserTagCount)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

void BM_BrowserStepWhileClosed (benchmark::State& state)
{
    auto& browser = browserWith ((int) state.range (0));
    browser.getLists().showFolder (0);
    for (auto _ : state)
        browser.stepPreset (1);
}
BENCHMARK (BM_BrowserStepWhileClosed)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

constexpr int kBigBank = 20000;

/** The browser over 20k presets of the benchmark's shape (argument 0: nested
    folders, 1: one folder), shown or hidden, with the first folder that holds
    presets on screen and its first preset loaded. */
gui::PresetBrowser& bigBankBrowser (benchmark::State& state, bool shown)
{
    const auto shape = state.range (0) == 0 ? Shape::nestedFolders : Shape::oneFolder;
    state.SetLabel (shape == Shape::oneFolder ? "20k in one folder" : "20k in 1,020 folders");
    auto& browser = browserWith (kBigBank, shape);
    browser.setVisible (shown);
    browser.getLists().showFolder (
        browser.getBankView().getFolders().indexOf (folderFor (bank::getBankRoot(), shape, 1, kBigBank)));
    browser.getLoader().loadRow (0, false);
    return browser;
}

void BM_StepClosed (benchmark::State& state)
{
    auto& browser = bigBankBrowser (state, false);
    for (auto _ : state)
        browser.stepPreset (1);
}
BENCHMARK (BM_StepClosed)->ArgName ("oneFolder")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

void BM_StepOpen (benchmark::State& state)
{
    auto& browser = bigBankBrowser (state, true);
    for (auto _ : state)
        browser.stepPreset (1);
    browser.setVisible (false);
}
BENCHMARK (BM_StepOpen)->ArgName ("oneFolder")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

/** A step when the processor holds no loaded file: after this instance moved the
    loaded preset to the Trash (its name is kept and found in the bank), or in a new
    instance that loaded nothing (its name "INIT" is no preset's). */
void stepWithoutALoadedFile (benchmark::State& state, bool nameInTheBank)
{
    auto& browser = bigBankBrowser (state, false);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto& loaded = current->processor->getLoadedPreset();
        loaded.moveTo (juce::File(), loaded.getName());
        if (! nameInTheBank)
            browser.setLoadedName ("INIT");
        state.ResumeTiming();
        browser.stepPreset (1);
    }
}

void BM_StepByLoadedName (benchmark::State& state)
{
    stepWithoutALoadedFile (state, true);
}
BENCHMARK (BM_StepByLoadedName)->ArgName ("oneFolder")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

void BM_StepWithNothingLoaded (benchmark::State& state)
{
    stepWithoutALoadedFile (state, false);
}
BENCHMARK (BM_StepWithNothingLoaded)->ArgName ("oneFolder")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

/** The down arrow in the preset list: the selection moves one row and that preset
    loads. At the last row the selection goes back to the first, untimed. */
void BM_StepArrowKey (benchmark::State& state)
{
    auto& browser = bigBankBrowser (state, true);
    auto& list = browser.getLists().getPresetList();
    list.selectRow (0);
    const juce::KeyPress down (juce::KeyPress::downKey);
    for (auto _ : state)
    {
        if (list.getSelectedRow() >= browser.getBankView().getPresets().size() - 1)
        {
            state.PauseTiming();
            list.selectRow (0);
            state.ResumeTiming();
        }
        list.keyPressed (down);
    }
    browser.setVisible (false);
}
BENCHMARK (BM_StepArrowKey)->ArgName ("oneFolder")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

/** CPU time of the whole process so far, every thread counted, ended ones too (the
    poll thread ends after each pass, so its time is gone from /proc/self/task). */
double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** Runs the message loop for about ms milliseconds and answers the process's CPU
    time over the wall time in percent. */
double processPercentWhileIdle (int ms)
{
    const auto cpu0 = processCpuSeconds();
    const auto wall = t618bench::runMessageLoop (ms);
    return 100.0 * (processCpuSeconds() - cpu0) / wall;
}

constexpr int kHugeBank = 30000;

/** The browser left open over 30k presets in 1,530 folders of odd names, nothing
    touched, against the same process with the browser closed. Before measuring,
    the open browser's first passes finish (they read the bank's descriptions). */
void BM_IdleOpenBrowser (benchmark::State& state)
{
    auto& browser = browserWith (kHugeBank, Shape::oddNames);
    constexpr int settleMs = 8000, measureMs = 12000;
    for (auto _ : state)
    {
        browser.setBrowserVisible (false);
        processPercentWhileIdle (1000);
        const auto closed = processPercentWhileIdle (measureMs);

        browser.setBrowserVisible (true);
        processPercentWhileIdle (settleMs);
        const auto open = processPercentWhileIdle (measureMs);
        browser.setBrowserVisible (false);

        state.counters["closedPercent"] = closed;
        state.counters["openPercent"] = open;
        state.counters["extraPercent"] = open - closed;
    }
    state.counters["folders"] = browser.getBankView().getFolders().size();
}
BENCHMARK (BM_IdleOpenBrowser)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace
