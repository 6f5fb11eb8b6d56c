// Speed of the preset browser on the message thread over generated banks of 1k,
// 5k and 20k presets: re-reading the lists, one search keystroke (target 16 ms at
// 20k), the tag menu's count and one step of the preset bar with the browser
// closed. No user action may hold the message thread for 100 ms at 5k presets.

#include "bank/BankPaths.h"
#include "bank/BankScan.h"
#include "bank/PresetFile.h"
#include "browser/ZRBankBrowser.h"
#include "core/PluginProcessor.h"
#include "model/Identifiers.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace t618;

namespace
{
constexpr int kPresetsPerFolder = 50;
constexpr int kTemplates = 8;

/** Every benchmark of this program works on a throwaway bank and settings file,
    never the user's: the folders are set before the first benchmark runs. */
struct ScratchFolders
{
    ScratchFolders()
    {
        folder.createDirectory();
        setenv ("XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    }
    ~ScratchFolders() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::createTempFile ("t618-browser-bench");
};
const ScratchFolders scratch;

/** The bank holding exactly count presets (in folders of 50), a processor and an
    open browser with a full index; rebuilt when another size is asked for. */
struct BrowserBank
{
    explicit BrowserBank (int count)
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
            auto record = processor->capturePresetData (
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
            const auto folder = root.getChildFile ("Folder " + juce::String (i / kPresetsPerFolder));
            if (i == 1 || i % kPresetsPerFolder == 0)
                folder.createDirectory();
            const auto& bytes = templates[(size_t) (i % kTemplates)];
            folder.getChildFile ("Preset " + juce::String (i) + ids::presetExtension)
                .replaceWithData (bytes.getData(), bytes.getSize());
        }

        browser = std::make_unique<gui::ZRBankBrowser> (*processor);
        browser->setBounds (0, 0, gui::ZRBankBrowser::designWidth, gui::ZRBankBrowser::designHeight);
        auto index = std::make_shared<bank::BankIndex>();
        bank::buildBankIndex (root, nullptr, *index, nullptr, count + 1);
        browser->index = index;
    }

    ~BrowserBank()
    {
        browser.reset();
        processor.reset();
    }

    std::unique_ptr<core::PluginProcessor> processor;
    std::unique_ptr<gui::ZRBankBrowser> browser;
};

gui::ZRBankBrowser& browserWith (int count)
{
    static std::unique_ptr<BrowserBank> current;
    static int currentCount = 0;
    if (current == nullptr || currentCount != count)
    {
        current.reset();
        current = std::make_unique<BrowserBank> (count);
        currentCount = count;
    }
    return *current->browser;
}

void BM_BrowserRebuildLists (benchmark::State& state)
{
    auto& browser = browserWith ((int) state.range (0));
    for (auto _ : state)
        browser.rebuildLists();
    state.counters["folders"] = browser.folders.size();
}
BENCHMARK (BM_BrowserRebuildLists)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

void BM_BrowserSearchKeystroke (benchmark::State& state)
{
    auto& browser = browserWith ((int) state.range (0));
    const juce::String queries[] = { "warm", "warm p", "warm pr", "#pad" };
    int i = 0;
    for (auto _ : state)
    {
        browser.searchBox.setText (queries[i++ % 4], false);
        browser.runSearch();
    }
    state.counters["matches"] = browser.matchCount;
    browser.clearSearch();
}
BENCHMARK (BM_BrowserSearchKeystroke)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

void BM_BrowserTagCount (benchmark::State& state)
{
    auto& browser = browserWith ((int) state.range (0));
    juce::StringArray spellings;
    for (auto _ : state)
        benchmark::DoNotOptimize (browser.countBankTags (spellings));
}
BENCHMARK (BM_BrowserTagCount)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

void BM_BrowserStepWhileClosed (benchmark::State& state)
{
    auto& browser = browserWith ((int) state.range (0));
    browser.showFolder (0);
    for (auto _ : state)
        browser.stepPreset (1);
}
BENCHMARK (BM_BrowserStepWhileClosed)->Arg (1000)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);
} // namespace
