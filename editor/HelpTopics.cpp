#include "editor/HelpTopics.h"

#include "model/Identifiers.h"
#include "panel/ControlHelp.h"

#include <utility>

namespace t618::gui
{
namespace
{
struct TopicOf
{
    const juce::String& id;
    int topic;
};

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

int getHelpTopicForParameter (const juce::String& id)
{
    namespace T = HelpTopic;
    const TopicOf table[] = {
        { ids::eq1GainSldr, T::firstBandGain },
        { ids::eq1FreqSldr, T::firstBandFrequency },
        { ids::eq2GainSldr, T::firstBandGain + 2 },
        { ids::eq2FreqSldr, T::firstBandFrequency + 2 },
        { ids::eq3GainSldr, T::firstBandGain + 4 },
        { ids::eq3FreqSldr, T::firstBandFrequency + 4 },
        { ids::eq4GainSldr, T::firstBandGain + 6 },
        { ids::eq4FreqSldr, T::firstBandFrequency + 6 },
        { ids::lsfGainSldr, T::lowShelfGain },
        { ids::lsFreqSldr, T::lowShelfFrequency },
        { ids::lsGainSldr, T::highShelfGain },
        { ids::hsFreqSldr, T::highShelfFrequency },
        { ids::hpActvBtn, T::highPass },
        { ids::hpfSldr, T::highPass },
        { ids::lpActvBtn, T::lowPass },
        { ids::lpfBtn, T::lowPass },
        { ids::hammerActvBtn, T::hammer },
        { ids::hpfPosBtn, T::highPassPosition },
        { ids::outGainBtn, T::outputGain },
        { ids::trimOutS, T::trim },
        { ids::voicingSldr, T::voicing },
        { ids::trGainBtn, T::tremorGain },
        { ids::osBtn, T::oversampling },
        { ids::mixSldr, T::mix },
        { ids::polBtn, T::polarity },
        { ids::dualMonoBtn, T::dualMono },
        { ids::ioMeterModeBtn, T::meterMode },
        { ids::lbTypeSldr, T::firstBandShape },
        { ids::lmbTypeSldr, T::firstBandShape + 1 },
        { ids::mhbTypeSldr, T::firstBandShape + 2 },
        { ids::hbTypeSldr, T::firstBandShape + 3 },
        { ids::lbStpBtn, T::firstStepSwitch },
        { ids::lmbStpBtn, T::firstStepSwitch + 1 },
        { ids::mhbStpBtn, T::firstStepSwitch + 2 },
        { ids::hbStpBtn, T::firstStepSwitch + 3 },
        { ids::plotterBtn, T::visualiser },
        { ids::bypassBtn, T::bypass },
    };
    for (const auto& entry : table)
        if (entry.id == id)
            return entry.topic;
    return -1;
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
    const std::pair<const juce::String&, const juce::String&> aliases[] = {
        { ids::eq1StpFreqSldr, ids::eq1FreqSldr },
        { ids::eq2StpFreqSldr, ids::eq2FreqSldr },
        { ids::eq3StpFreqSldr, ids::eq3FreqSldr },
        { ids::eq4StpFreqSldr, ids::eq4FreqSldr },
    };
    for (const auto& [stepped, frequency] : aliases)
        if (id == stepped)
            return frequency;
    return id;
}
} // namespace t618::gui
