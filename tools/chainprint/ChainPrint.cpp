// Prints a fingerprint of the chain's output for a fixed set of settings, rates
// and block sizes, with seeded drift and a stepped clock. Two builds whose
// fingerprints match produce bit-identical audio: run it before and after a
// refactor of the chain and compare the two listings line by line.
//
//   t618_chainprint > before.txt   (then, after the change)   t618_chainprint | diff before.txt -

#include "core/PluginProcessor.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace t618;
using namespace t618::core;
using namespace t618::dsp;

namespace
{
juce::uint32 clockNow = 0;
juce::uint32 steppedClock()
{
    return clockNow;
}

struct Setting
{
    const char* name;
    std::vector<std::pair<const juce::String*, float>> values;
    // Applied halfway through the render, to exercise smoothing and crossfades.
    std::vector<std::pair<const juce::String*, float>> later;
};

std::vector<Setting> settings()
{
    using namespace ids;
    return {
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
        { "voicing-0", { { &voicingSldr, 0.0f }, { &trGainBtn, 0.4f } }, {} },
        { "hammer", { { &hammerActvBtn, 1.0f }, { &voicingSldr, 30.0f } }, { { &hammerActvBtn, 0.0f } } },
        { "hammer-os", { { &hammerActvBtn, 1.0f }, { &osBtn, 1.0f }, { &voicingSldr, 40.0f } }, {} },
        { "os-toggle", { { &eq2GainSldr, 6.0f } }, { { &osBtn, 1.0f } } },
        { "filters", { { &hpfSldr, 5.0f }, { &lpfBtn, 3.0f } }, { { &hpfPosBtn, 0.0f } } },
        { "filters-pre",
          { { &hpfSldr, 9.0f }, { &lpfBtn, 6.0f }, { &hpfPosBtn, 0.0f }, { &hammerActvBtn, 1.0f } },
          {} },
        { "shelves",
          { { &lsFreqSldr, 180.0f }, { &lsfGainSldr, 0.6f }, { &hsFreqSldr, 7000.0f }, { &lsGainSldr, -0.3f } },
          { { &lsActvBtn, 0.0f }, { &lsGainSldr, 0.9f } } },
        { "mix-out",
          { { &mixSldr, 40.0f }, { &outGainBtn, -3.0f }, { &trimOutS, 2.5f }, { &voicingSldr, 20.0f } },
          { { &outGainBtn, 4.0f }, { &mixSldr, 75.0f } } },
        { "polarity-bypass", { { &polBtn, 1.0f }, { &eq1GainSldr, 3.0f } }, { { &bypassBtn, 1.0f } } },
        { "bypass-fade", { { &eq4GainSldr, 6.0f } }, { { &bypassBtn, 1.0f } } },
        { "tremor", { { &trGainBtn, 0.8f } }, { { &trGainBtn, 0.2f } } },
        { "dualmono", { { &dualMonoBtn, 1.0f }, { &eq1GainSldr, 7.0f }, { &eq4GainSldr, 7.0f } }, {} },
        { "voicing-60", { { &voicingSldr, -60.0f } }, { { &voicingSldr, -100.0f } } },
        { "band-switches",
          { { &eq1GainSldr, 9.0f }, { &eq3GainSldr, -6.0f } },
          { { &eq1ActBtn, 0.0f }, { &eq3ActBtn, 0.0f }, { &dualMonoBtn, 1.0f } } },
    };
}
} // namespace

int main (int argc, char** argv)
{
    juce::ignoreUnused (argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;

    struct Run
    {
        double rate;
        int block;
    };
    const Run runs[] = { { 44100.0, 512 }, { 48000.0, 333 }, { 96000.0, 64 }, { 192000.0, 1024 } };

    for (const auto& s : settings())
        for (const auto& r : runs)
        {
            auto p = std::make_unique<PluginProcessor>();
            for (auto* chain : { &p->getMainChain(), &p->getIirChain() })
            {
                chain->seedRandomSources (4321);
                chain->setClock (&steppedClock);
            }
            clockNow = 1000;
            auto setPlain = [&p] (const juce::String& id, float v)
            {
                auto* param = p->getValueTreeState().getParameter (id);
                param->setValueNotifyingHost (param->convertTo0to1 (v));
            };
            for (const auto& [id, v] : s.values)
                setPlain (*id, v);

            p->setRateAndBufferSizeDetails (r.rate, r.block);
            p->prepareToPlay (r.rate, r.block);

            const int total = (int) (0.4 * r.rate);
            juce::AudioBuffer<double> b (2, r.block);
            juce::MidiBuffer midi;
            juce::Random noise (77);
            std::uint64_t hash = 1469598103934665603ull;
            double peak = 0.0;
            for (int pos = 0; pos < total; pos += r.block)
            {
                if (pos <= total / 2 && total / 2 < pos + r.block)
                    for (const auto& [id, v] : s.later)
                        setPlain (*id, v);
                const int n = std::min (r.block, total - pos);
                b.setSize (2, n, false, false, true);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        const double t = (double) (pos + i) / r.rate;
                        b.setSample (ch, i,
                                     0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * (97.0 + 31.0 * ch) * t)
                                         + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 3100.0 * t)
                                         + 0.05 * (noise.nextDouble() - 0.5));
                    }
                p->processBlock (b, midi);
                clockNow += (juce::uint32) std::ceil (1000.0 * n / r.rate);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        const double v = b.getSample (ch, i);
                        std::uint64_t bits;
                        std::memcpy (&bits, &v, sizeof bits);
                        hash = (hash ^ bits) * 1099511628211ull;
                        peak = std::max (peak, std::abs (v));
                    }
            }
            std::printf ("%-18s %6.0f %5d %016" PRIx64 " peak %.6f\n", s.name, r.rate, r.block, hash, peak);
        }
    return 0;
}
