/*
 * Maps ids to help: parameter and window-entry ids to topic numbers, the window's own ids to
 * ready-made texts, and stepped-frequency sliders to their frequency knobs. The topic lookup also
 * decides what is gathered elsewhere: a parameter given a topic here has its value collected for
 * the help texts and is swept when all texts are listed. Ids are compared exactly, including case,
 * and an unknown id gives -1, an empty string or itself, depending on the function.
 */
#include "editor/HelpTopics.h"

#include "model/Identifiers.h"
#include "model/ParameterTable.h"
#include "panel/ControlHelp.h"

#include <utility>

namespace t618::gui
{
namespace
{
// Each entry pairs an id with its text. The texts also take part in the collection of all help
// texts, so a longer one added here can affect a font height fitted to that list.
const std::pair<const char*, const char*> fixedTexts[] = {
    { "kPreset", "PRESET - click the name to open the bank; the arrows step to the preset before or after." },
    { "kPresetBrowser",
      "PRESET BANK - a click loads a preset, the star keeps a favorite, and SAVE AS writes a new file." },
    { "kMenu",
      "MENU - About, the manuals, the Labels and Tooltip switches, Open Preset Folder, and Set Default Size." },
    { "kAB", "A/B - two compare slots. Click to switch to the other one; the settings you leave are kept there. Never "
             "saved with the preset." },
    { "kABCopy", "A/B COPY - copies the slot you are on over the other one, so both sides start from the same sound." },
    { "kMeter", "METER - the input and output levels. Click either one to switch both between peak and RMS reading." },
    { "kPlotIn", "IN - draws the spectrum of the signal entering the plugin. Off hides it. The choice is shared by "
                 "every open instance." },
    { "kPlotOut", "OUT - draws the spectrum leaving the plugin, after the EQ. Off hides it. The choice is shared by "
                  "every open instance." },
    { "kPlotAnalyser", "ANALYZER - freeze the spectrum; set range, resolution, speed, tilt (4.5 dB/oct reads flat). "
                       "Shared, but freeze is per window." },
    { "kPlotRange", "RANGE - how many dB the EQ scale covers: 3, 6, 12 or 26. Shared by every open instance." },
    { "kPlotPiano", "KEYS - swaps the frequency labels for a piano keyboard, so a band reads as a note. Shared by "
                    "every open instance." },
    { "kPlotBubble", "BAND CARD - power, frequency, gain, shape, staircase. Double-click to type. S solos the band, B "
                     "it alone. Never saved." },
};
} // namespace

// Resolves in order: window entries by id, band parameters by group and band number, the rest by
// index. The group tests come before the switch, so the switch only sees parameters outside those
// four groups.
int getHelpTopicForParameter (const juce::String& id)
{
    namespace T = HelpTopic;
    // The two window entries the help describes, then the parameters by their index.
    if (id == ids::ioMeterModeBtn)
        return T::meterMode;
    if (id == ids::plotterBtn)
        return T::visualiser;

    // A negative index means the id is not in the parameter table, so no spec may be read for it.
    const int index = parameterIndex (id);
    if (index < 0)
        return -1;
    const auto& spec = parameterSpec (index);
    constexpr int topicsPerBand = 2; // gain, frequency
    // Gain and frequency topics alternate, hence the stride of two: band 2 has its gain at
    // firstBandGain + 4 and its frequency at firstBandFrequency + 4. Shapes and step switches
    // advance by one per band.
    if (spec.group == ChangeGroup::bandGain)
        return T::firstBandGain + topicsPerBand * spec.band;
    if (spec.group == ChangeGroup::bandFreq)
        return T::firstBandFrequency + topicsPerBand * spec.band;
    if (spec.group == ChangeGroup::bandShape)
        return T::firstBandShape + spec.band;
    if (spec.group == ChangeGroup::bandStepped)
        return T::firstStepSwitch + spec.band;
    switch (index)
    {
        case param::lowShelfGain: return T::lowShelfGain;
        case param::lowShelfFreq: return T::lowShelfFrequency;
        case param::highShelfGain: return T::highShelfGain;
        case param::highShelfFreq: return T::highShelfFrequency;
        // A filter's switch and its step share one topic, so either control shows the same help.
        // Callers that list topics must therefore drop repeats.
        case param::hpOn:
        case param::hpStep: return T::highPass;
        case param::lpOn:
        case param::lpStep: return T::lowPass;
        case param::hammer: return T::hammer;
        case param::hpfPosition: return T::highPassPosition;
        case param::mainOut: return T::outputGain;
        case param::trimOut: return T::trim;
        case param::voicing: return T::voicing;
        case param::tremorGain: return T::tremorGain;
        case param::oversampling: return T::oversampling;
        case param::mix: return T::mix;
        case param::polarity: return T::polarity;
        case param::dualMono: return T::dualMono;
        case param::bypass: return T::bypass;
        default: return -1; // "Dump Info", the band and shelf switches: no topic of their own
    }
}

juce::String getFixedHelpText (const juce::String& helpId)
{
    for (const auto& [id, text] : fixedTexts)
        if (helpId == id)
            return text;
    return {};
}

const juce::StringArray& getFixedHelpTexts()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const juce::StringArray texts = []
    {
        juce::StringArray all;
        for (const auto& entry : fixedTexts)
            all.add (entry.second);
        return all;
    }();
    return texts;
}

juce::String applySteppedFrequencyAlias (const juce::String& id)
{
    // The pairs hold references, so building the table on each call copies no strings; only the
    // returned id is copied.
    const std::pair<const juce::String&, const juce::String&> aliases[] = {
        { ids::eq1StpFreqSldr, ids::eq1FreqSldr },
        { ids::eq2StpFreqSldr, ids::eq2FreqSldr },
        { ids::eq3StpFreqSldr, ids::eq3FreqSldr },
        { ids::eq4StpFreqSldr, ids::eq4FreqSldr },
    };
    for (const auto& [stepped, frequency] : aliases)
        if (id == stepped)
            return frequency;
    // Other ids come back unchanged, so the caller need not check first.
    return id;
}
} // namespace t618::gui
