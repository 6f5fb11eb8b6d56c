#pragma once

// The fixed renders of the chain that the fingerprint prints and the reference
// tests compare: a table of settings, each rendered at four rates with seeded
// drift and a stepped clock, through a whole processor as a host drives it.
// Header-only, so the fingerprint tool and the core tests share one copy.

#include "core/PluginProcessor.h"
#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace t618::chainprint
{
using Values = std::vector<std::pair<const juce::String*, float>>;

struct Setting
{
    const char* name;
    Values values;
    // Applied halfway through the render, to exercise smoothing and crossfades.
    Values later;
};

inline const std::vector<Setting>& settings()
{
    using namespace ids;
    static const std::vector<Setting> table {
        { "defaults", {}, {} },
        { "bands",
          { { &eq1GainSldr, 6.0f }, { &eq2GainSldr, -4.5f }, { &eq3GainSldr, 3.0f }, { &eq4GainSldr, 9.0f } },
          {} },
        { "bands-continuous",
          { { &lbStpBtn, 0.0f },
            { &lmbStpBtn, 0.0f },
            { &mhbStpBtn, 0.0f },
            { &hbStpBtn, 0.0f },
            { &eq1FreqSldr, 133.0f },
            { &eq2FreqSldr, 611.0f },
            { &eq3FreqSldr, 4321.0f },
            { &eq4FreqSldr, 12345.0f },
            { &eq1GainSldr, -7.0f },
            { &eq2GainSldr, 5.0f },
            { &eq3GainSldr, -3.0f },
            { &eq4GainSldr, 11.0f } },
          { { &eq1GainSldr, 4.0f }, { &eq3FreqSldr, 1500.0f } } },
        { "shapes",
          { { &lbTypeSldr, 1.0f },
            { &lmbTypeSldr, 2.0f },
            { &mhbTypeSldr, 0.0f },
            { &hbTypeSldr, 1.0f },
            { &eq1GainSldr, 8.0f },
            { &eq2GainSldr, 8.0f },
            { &eq3GainSldr, -8.0f },
            { &eq4GainSldr, 5.0f } },
          {} },
        { "voicing+60", { { &voicingSldr, 60.0f } }, { { &voicingSldr, 100.0f } } },
        { "voicing-0", { { &voicingSldr, 0.0f }, { &trGainSldr, 0.4f } }, {} },
        { "hammer", { { &hammerActvBtn, 1.0f }, { &voicingSldr, 30.0f } }, { { &hammerActvBtn, 0.0f } } },
        { "hammer-os", { { &hammerActvBtn, 1.0f }, { &osBtn, 1.0f }, { &voicingSldr, 40.0f } }, {} },
        { "os-toggle", { { &eq2GainSldr, 6.0f } }, { { &osBtn, 1.0f } } },
        { "filters", { { &hpfSldr, 5.0f }, { &lpfSldr, 3.0f } }, { { &hpfPosBtn, 0.0f } } },
        { "filters-pre",
          { { &hpfSldr, 9.0f }, { &lpfSldr, 6.0f }, { &hpfPosBtn, 0.0f }, { &hammerActvBtn, 1.0f } },
          {} },
        { "shelves",
          { { &lsFreqSldr, 180.0f }, { &lsfGainSldr, 0.6f }, { &hsFreqSldr, 7000.0f }, { &hsGainSldr, -0.3f } },
          { { &lsActvBtn, 0.0f }, { &hsGainSldr, 0.9f } } },
        { "mix-out",
          { { &mixSldr, 40.0f }, { &outGainSldr, -3.0f }, { &trimOutS, 2.5f }, { &voicingSldr, 20.0f } },
          { { &outGainSldr, 4.0f }, { &mixSldr, 75.0f } } },
        { "polarity-bypass", { { &polBtn, 1.0f }, { &eq1GainSldr, 3.0f } }, { { &bypassBtn, 1.0f } } },
        { "bypass-fade", { { &eq4GainSldr, 6.0f } }, { { &bypassBtn, 1.0f } } },
        { "tremor", { { &trGainSldr, 0.8f } }, { { &trGainSldr, 0.2f } } },
        { "dualmono", { { &dualMonoBtn, 1.0f }, { &eq1GainSldr, 7.0f }, { &eq4GainSldr, 7.0f } }, {} },
        { "voicing-60", { { &voicingSldr, -60.0f } }, { { &voicingSldr, -100.0f } } },
        { "band-switches",
          { { &eq1GainSldr, 9.0f }, { &eq3GainSldr, -6.0f } },
          { { &eq1ActBtn, 0.0f }, { &eq3ActBtn, 0.0f }, { &dualMonoBtn, 1.0f } } },
    };
    return table;
}

/** A rate and the host's block size at it. */
struct RateAndBlock
{
    double rate;
    int block;
};

constexpr std::array<RateAndBlock, 4> runs {
    { { 44100.0, 512 }, { 48000.0, 333 }, { 96000.0, 64 }, { 192000.0, 1024 } }
};

/** Each render lasts this long; the later values arrive halfway. */
constexpr double renderSeconds = 0.4;

inline int renderLength (const RateAndBlock& r)
{
    return (int) (renderSeconds * r.rate);
}

/** The first sample of the block in which the later values are applied. */
inline int changeFrame (const RateAndBlock& r)
{
    const int total = renderLength (r);
    return (total / 2) / r.block * r.block;
}

/** The wall clock the chains see: it advances by each block's whole milliseconds. */
inline juce::uint32 clockNow = 0;
inline juce::uint32 steppedClock()
{
    return clockNow;
}

inline void setPlain (core::PluginProcessor& p, const juce::String& id, float v)
{
    auto* param = p.getValueTreeState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

/** A processor with seeded drift and the stepped clock, given a setting's values
    over the factory defaults (a new instance starts from the user's "Default"
    preset, which must not reach a fixed render). */
inline std::unique_ptr<core::PluginProcessor> makeProcessor (const Values& values)
{
    auto p = std::make_unique<core::PluginProcessor>();
    for (const auto& spec : parameterTable())
        setPlain (*p, *spec.id, spec.defaultValue);
    for (auto* chain : { &p->getChains().getMain(), &p->getChains().getIir() })
    {
        chain->seedRandomSources (4321);
        chain->setClock (&steppedClock);
    }
    clockNow = 1000;
    for (const auto& [id, v] : values)
        setPlain (*p, *id, v);
    return p;
}

/** The input: two sines (one a little apart per channel) and a little seeded noise. */
struct Input
{
    juce::Random noise { 77 };

    void fill (juce::AudioBuffer<double>& b, int position, double rate)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                const double t = (double) (position + i) / rate;
                b.setSample (ch, i,
                             0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * (97.0 + 31.0 * ch) * t)
                                 + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 3100.0 * t)
                                 + 0.05 * (noise.nextDouble() - 0.5));
            }
    }
};

/** Both output channels of a setting rendered at a run's rate and block size. */
inline std::array<std::vector<double>, 2> render (const Setting& s, const RateAndBlock& r)
{
    auto p = makeProcessor (s.values);
    p->setRateAndBufferSizeDetails (r.rate, r.block);
    p->prepareToPlay (r.rate, r.block);

    const int total = renderLength (r);
    std::array<std::vector<double>, 2> out;
    for (auto& o : out)
        o.reserve ((size_t) total);
    juce::AudioBuffer<double> b (2, r.block);
    juce::MidiBuffer midi;
    Input input;
    for (int pos = 0; pos < total; pos += r.block)
    {
        if (pos <= total / 2 && total / 2 < pos + r.block)
            for (const auto& [id, v] : s.later)
                setPlain (*p, *id, v);
        const int n = std::min (r.block, total - pos);
        b.setSize (2, n, false, false, true);
        input.fill (b, pos, r.rate);
        p->processBlock (b, midi);
        clockNow += (juce::uint32) std::ceil (1000.0 * n / r.rate);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                out[(size_t) ch].push_back (b.getSample (ch, i));
    }
    return out;
}

//==============================================================================
// Reference data: today's output, kept to judge a later rework by.

/** The frames of a render kept as reference: every stride-th frame over the whole
    render (a prime stride per rate, so no block or 16-sample grid position is
    always skipped), and every frame of the first milliseconds and of those after
    the later values arrive. Keeps the stored data to a few megabytes. */
inline std::vector<int> referenceFrames (const RateAndBlock& r)
{
    constexpr int denseFrames = 256;
    const int stride = r.rate < 50000.0 ? 7 : (r.rate < 100000.0 ? 13 : 29);
    const int total = renderLength (r), change = changeFrame (r);
    std::vector<int> frames;
    for (int i = 0; i < total; ++i)
        if (i % stride == 0 || i < denseFrames || (i >= change && i < change + denseFrames))
            frames.push_back (i);
    return frames;
}

/** A file name for a setting at a rate: the setting's name and the whole rate. */
inline std::string referenceName (const Setting& s, double rate)
{
    return std::string (s.name) + "-" + std::to_string ((int) rate);
}

/** The measured EQ curve of a setting (its values and later values together) at a
    run's rate: the magnitudes the processor's curve measurement hands the display,
    from its first housekeeping tick after preparation. */
inline std::vector<double> measureCurve (const Setting& s, const RateAndBlock& r)
{
    auto values = s.values;
    values.insert (values.end(), s.later.begin(), s.later.end());
    auto p = makeProcessor (values);
    p->setRateAndBufferSizeDetails (r.rate, r.block);
    p->prepareToPlay (r.rate, r.block);
    p->getHousekeeping().timerCallback (core::Housekeeping::housekeepingTimer);
    return p->getCurve().copyMagnitudes();
}
} // namespace t618::chainprint
