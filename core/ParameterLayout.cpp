// The 42 host parameters, in creation order. Hosts and preset files store their
// values by id, so ids, ranges, skews and defaults are an external interface.

#include "core/PluginProcessor.h"

#include "model/Identifiers.h"
#include "model/ParameterRange.h"
#include "model/ParameterText.h"
#include "model/StepTables.h"

namespace t618::core
{
using namespace ParameterText;

namespace
{
juce::String onOffText (float v, int)
{
    return v > 0.5f ? "ON" : "OFF";
}
juce::String frequencyValueText (float v, int)
{
    return frequencyText (v);
}
float frequencyTextValue (const juce::String& t)
{
    return (float) parseFrequencyText (t);
}
juce::String decibelText (float v, int)
{
    return fixedNoNegativeZero (v, 1) + "dB";
}
juce::String bandTypeText (float v, int)
{
    return v == 0.0f ? "Punchx1" : (v == 1.0f ? "Punchx2" : "Peak");
}
juce::String shelfGainText (float v, int)
{
    return fixedNoNegativeZero (100.0 * (double) v, 2);
}
float shelfGainValue (const juce::String& t)
{
    return leadingNumber (t) / 100.0f;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    auto& m = mainChain;

    addToTree (layout, ids::infoDumpBtn, "Dump Info", m.infoDump, [] (float, int) { return juce::String (" "); });
    addToTree (layout, ids::bypassBtn, "Bypass", m.bypass, onOffText);
    addToTree (layout, ids::polBtn, "Polarity", m.polarity, onOffText);
    addToTree (layout, ids::osBtn, "OS", m.oversampling, onOffText);

    const juce::String* actIds[] = { &ids::eq1ActBtn, &ids::eq2ActBtn, &ids::eq3ActBtn, &ids::eq4ActBtn };
    const char* actNames[] = { "LB SW", "LMB SW", "HMB SW", "HB SW" };
    for (size_t b = 0; b < 4; ++b)
        addToTree (layout, *actIds[b], actNames[b], m.bandOn[b], onOffText);

    const juce::String* stpIds[] = { &ids::lbStpBtn, &ids::lmbStpBtn, &ids::mhbStpBtn, &ids::hbStpBtn };
    const char* stpNames[] = { "LB Step SW", "LMB Step SW", "HMB Step SW", "HB Step SW" };
    for (size_t b = 0; b < 4; ++b)
        addToTree (layout, *stpIds[b], stpNames[b], m.bandStepped[b], onOffText);

    struct FreqRow
    {
        const juce::String* id;
        const char* name;
        float min, max, skew;
    };
    const FreqRow freqRows[] = { { &ids::eq1FreqSldr, "LB Freq", 20.0f, 420.0f, 0.4f },
                                 { &ids::eq2FreqSldr, "LMB Freq", 70.0f, 1000.0f, 0.5f },
                                 { &ids::eq3FreqSldr, "HMB Freq", 800.0f, 11500.0f, 0.65f },
                                 { &ids::eq4FreqSldr, "HB Freq", 2500.0f, 18500.0f, 0.7f } };
    for (size_t b = 0; b < 4; ++b)
        addToTree (layout, *freqRows[b].id, freqRows[b].name, m.bandFreq[b], freqRows[b].min, freqRows[b].max, 1.0f,
                   freqRows[b].skew, false, frequencyValueText, frequencyTextValue);

    const juce::String* gainIds[] = { &ids::eq1GainSldr, &ids::eq2GainSldr, &ids::eq3GainSldr, &ids::eq4GainSldr };
    const char* gainNames[] = { "LB Gain", "LMB Gain", "HMB Gain", "HB Gain" };
    for (size_t b = 0; b < 4; ++b)
    {
        // A stepped band shows one decimal, a continuous one two; read live from the main chain.
        auto* stepped = &m.bandStepped[b];
        addToTree (layout, *gainIds[b], gainNames[b], m.bandGain[b], bandGainRange[0], bandGainRange[1], 0.01f, 0.6f,
                   true, [stepped] (float v, int) { return fixedNoNegativeZero (v, stepped->get() != 0.0f ? 1 : 2); });
    }

    addToTree (layout, ids::hammerActvBtn, "Hammer SW", m.hammer, onOffText);
    addToTree (layout, ids::voicingSldr, "Voicing", m.voicing, voicingRange[0], voicingRange[1], 0.1f, 1.0f, false,
               [] (float v, int) { return fixed (v, 1); });
    addToTree (layout, ids::hpActvBtn, "HP SW", m.hpOn, onOffText);
    addToTree (layout, ids::hpfSldr, "HP Freq", m.hpStep, 0.0f, 12.0f, 1.0f, 1.0f, false,
               [] (float v, int) { return stepLabel (kHpfStepLabels, v); });
    addToTree (layout, ids::lpActvBtn, "LP SW", m.lpOn, onOffText);
    addToTree (
        layout, ids::lpfBtn, "LP Freq", m.lpStep, 0.0f, 8.0f, 1.0f, 1.0f, false,
        [] (float v, int) { return stepLabel (kLpfStepLabels, v); }, nearestLowPassStep);
    addToTree (layout, ids::trGainBtn, "Tremor Gain", m.tremorGain, 0.0f, 1.0f, 0.001f, 1.0f, false,
               [] (float v, int) { return fixed (v, 2); });
    addToTree (layout, ids::outGainBtn, "Main Out", m.mainOut, -12.0f, 12.0f, 0.01f, 1.0f, false, decibelText);
    addToTree (layout, ids::trimOutS, "Trim Out", m.trimOut, -12.0f, 12.0f, 0.01f, 1.0f, false, decibelText);

    const juce::String* typeIds[] = { &ids::lbTypeSldr, &ids::lmbTypeSldr, &ids::mhbTypeSldr, &ids::hbTypeSldr };
    const char* typeNames[] = { "LB Type", "LMB Type", "HMB Type", "HB Type" };
    for (size_t b = 0; b < 4; ++b)
        addToTree (layout, *typeIds[b], typeNames[b], m.bandShape[b], 0.0f, 2.0f, 1.0f, 1.0f, false, bandTypeText);

    addToTree (layout, ids::lsActvBtn, "LS SW", m.lowShelfOn,
               [] (float v, int) { return juce::String (v > 0.5f ? "LS ON" : "LS OFF"); });
    addToTree (layout, ids::lsFreqSldr, "LS Freq", m.lowShelfFreq, 20.0f, 5000.0f, 1.0f, 0.6f, false,
               frequencyValueText, frequencyTextValue);
    addToTree (layout, ids::lsfGainSldr, "LS Gain", m.lowShelfGain, -0.5f, 1.0f, 0.0001f, 0.6f, false, shelfGainText,
               shelfGainValue);
    addToTree (layout, ids::hsActvBtn, "HS SW", m.highShelfOn,
               [] (float v, int) { return juce::String (v > 0.5f ? "HS ON" : "HS OFF"); });
    addToTree (layout, ids::hsFreqSldr, "HS Freq", m.highShelfFreq, 60.0f, 18000.0f, 1.0f, 1.0f, false,
               frequencyValueText, frequencyTextValue);
    addToTree (layout, ids::lsGainSldr, "HS Gain", m.highShelfGain, -0.5f, 1.0f, 0.0001f, 0.6f, false, shelfGainText,
               shelfGainValue);
    addToTree (
        layout, ids::mixSldr, "Mix", m.mix, 0.0f, 100.0f, 0.1f, 1.0f, false, [] (float v, int) { return mixText (v); },
        [] (const juce::String& t) { return leadingNumber (t.removeCharacters ("%")); });
    addToTree (layout, ids::dualMonoBtn, "Dual Mono", m.dualMono, onOffText);
    addToTree (layout, ids::hpfPosBtn, "HPF Pos", m.hpfPosition,
               [] (float v, int) { return juce::String (v > 0.5f ? "Post Hammer" : "Pre Hammer"); });

    return layout;
}
void PluginProcessor::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                                 const juce::String& name, juce::Atomic<float>& target, float min, float max,
                                 float interval, float skew, bool symmetricSkew, ValueToText valueToText,
                                 TextToValue textToValue)
{
    parameterIds.add (id);
    const float defaultValue = target.get();
    if (! textToValue)
        textToValue = [] (const juce::String& t) { return ParameterText::leadingNumber (t); };

    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (valueToText)
                          .withValueFromStringFunction (
                              [textToValue, defaultValue] (const juce::String& t)
                              {
                                  const float v = textToValue (t);
                                  return std::isfinite (v) ? v : defaultValue;
                              });

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 }, name, ParameterRange::make (min, max, interval, skew, symmetricSkew), defaultValue,
        attributes));
}

void PluginProcessor::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                                 const juce::String& name, juce::Atomic<float>& target, ValueToText valueToText,
                                 TextToValue textToValue)
{
    parameterIds.add (id);
    if (! textToValue)
    {
        const auto onText = valueToText (1.0f, 1024);
        const auto offText = valueToText (0.0f, 1024);
        textToValue = [onText, offText] (const juce::String& t)
        { return ParameterText::parseSwitchText (t, onText, offText); };
    }

    auto attributes =
        juce::AudioParameterBoolAttributes()
            .withStringFromValueFunction ([valueToText] (bool v, int maxLen)
                                          { return valueToText (v ? 1.0f : 0.0f, maxLen); })
            .withValueFromStringFunction ([textToValue] (const juce::String& t) { return textToValue (t) > 0.5f; });

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, target.get() != 0.0f,
                                                            attributes));
}
} // namespace t618::core
