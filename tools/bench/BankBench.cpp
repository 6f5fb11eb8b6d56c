// Speed of the preset reader's guards and of reading a typical preset.

#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "bank/XmlSafety.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace t618;
using namespace t618::bank;

namespace
{
std::string typicalPresetText (int numValues, size_t notePadding)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <T618 fmt=\"1\">";
    // The PARAM elements close themselves, so they lie side by side and a larger count lengthens
    // the text without deepening it.
    for (int i = 0; i < numValues; ++i)
        text += "<PARAM id=\"zr_t618_p" + std::to_string (i) + "_sldr\" value=\"" + std::to_string (i * 0.25) + "\"/>";
    text += "<EXTRA id=\"zr_t618_presetnote\" value=\"" + std::string (notePadding, 'n') + "\"/></T618>";
    return text;
}

void nestingDepthOfOneMebibyte (benchmark::State& state)
{
    // An element takes about 52 bytes, so 20000 of them come to about one mebibyte.
    const auto text = typicalPresetText (20000, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize (getXmlNestingDepth (text.data(), text.size()));
    // Set after the loop, when the iteration count is final. The casts keep the product in 64
    // bits.
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.size());
}
BENCHMARK (nestingDepthOfOneMebibyte);

void readTypicalPreset (benchmark::State& state)
{
    // A name not yet taken keeps the recursive delete at the end away from folders that were there
    // before.
    const auto folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("t618bench", "");
    folder.createDirectory();
    const auto file = childFileForName (folder, "Typical.T618Preset");

    PresetData record;
    for (int i = 0; i < 50; ++i)
        record.values["zr_t618_p" + juce::String (i)] = (float) i * 0.25f;
    record.note = juce::String::repeatedString ("n", 120);
    writePresetFile (file, record, nullptr);

    for (auto _ : state)
    {
        // A new record for every iteration, so no values carry over from the read before. Its
        // construction and destruction are part of the measured time.
        PresetData read;
        benchmark::DoNotOptimize (readPresetFile (file, read));
    }

    // Outside the loop, like the writing of the file, so neither counts towards the reading time.
    folder.deleteRecursively();
}
BENCHMARK (readTypicalPreset);
} // namespace
