#include "dsp/SubProcessor.h"

#include "model/Identifiers.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::dsp
{
namespace
{
const juce::String* const bandOnIds[4] = { &ids::eq1ActBtn, &ids::eq2ActBtn, &ids::eq3ActBtn, &ids::eq4ActBtn };
const juce::String* const bandStepIds[4] = { &ids::lbStpBtn, &ids::lmbStpBtn, &ids::mhbStpBtn, &ids::hbStpBtn };
const juce::String* const bandFreqIds[4] = { &ids::eq1FreqSldr, &ids::eq2FreqSldr, &ids::eq3FreqSldr,
                                             &ids::eq4FreqSldr };
const juce::String* const bandGainIds[4] = { &ids::eq1GainSldr, &ids::eq2GainSldr, &ids::eq3GainSldr,
                                             &ids::eq4GainSldr };
const juce::String* const bandShapeIds[4] = { &ids::lbTypeSldr, &ids::lmbTypeSldr, &ids::mhbTypeSldr,
                                              &ids::hbTypeSldr };

constexpr float initialBandFreq[4] = { 80.0f, 250.0f, 2500.0f, 9000.0f };
constexpr float initialBandShape[4] = { 0.0f, 0.0f, 1.0f, 2.0f };

int indexOf (const juce::String* const (&table)[4], const juce::String& id) noexcept
{
    for (int i = 0; i < 4; ++i)
        if (*table[i] == id)
            return i;
    return -1;
}
} // namespace

SubProcessor::SubProcessor (RateContext& rateContext, const juce::String& chainName)
    : rates (rateContext),
      name (chainName),
      main (chainName != ids::chainIir),
      voicingStage (&rateContext),
      parallelStage (&rateContext),
      saturatorPair (&rateContext),
      saturatorQuad (&rateContext),
      outputSaturator (std::make_unique<P_939> (&rateContext)),
      mixDelay (std::make_unique<DelayLine> (500)),
      bypassDelay (std::make_unique<DelayLine> (500))
{
    for (int b = 0; b < 4; ++b)
    {
        bandStepped[(size_t) b] = 1.0f;
        bandOn[(size_t) b] = 1.0f;
        bandFreq[(size_t) b] = initialBandFreq[b];
        bandGain[(size_t) b] = 0.0f;
        bandShape[(size_t) b] = initialBandShape[b];
        effectiveGain[(size_t) b] = 0.0f;
    }
    for (auto& f : engageFlags)
        f.store (1);
    for (auto& f : changeFlags)
        f.store (0);

    bands[0] = std::make_unique<EqBand> (2, "LB");
    bands[1] = std::make_unique<EqBand> (2, "LMB");
    bands[2] = std::make_unique<EqBand> (3, "MHB");
    bands[3] = std::make_unique<EqBand> (3, "HB");

    transformerDefaultMix = transformer.mix;

    hpfPositionRamp.reset (1, 1.0);
    appliedHpfPosition = 1;

    if (main)
        latencySamples = computeLatency (44100.0);
}

SubProcessor::~SubProcessor() = default;

const std::array<const juce::String*, SubProcessor::numEngageFlags>& SubProcessor::engageFlagIds()
{
    static const std::array<const juce::String*, numEngageFlags> table {
        &ids::mixSldr,     &ids::lpfBtn,         &ids::eq4FreqSldr,    &ids::eq4StpFreqSldr, &ids::eq4GainSldr,
        &ids::eq3FreqSldr, &ids::eq3StpFreqSldr, &ids::eq3GainSldr,    &ids::eq2FreqSldr,    &ids::eq2StpFreqSldr,
        &ids::eq2GainSldr, &ids::eq1FreqSldr,    &ids::eq1StpFreqSldr, &ids::eq1GainSldr,    &ids::hpfSldr,
        &ids::lsFreqSldr,  &ids::lsfGainSldr,    &ids::hsFreqSldr,     &ids::lsGainSldr,     &ids::trGainBtn,
        &ids::voicingSldr
    };
    return table;
}

bool SubProcessor::setSectionEngaged (const juce::String& controlId, bool engaged)
{
    const auto& table = engageFlagIds();
    for (size_t i = 0; i < table.size(); ++i)
        if (*table[i] == controlId)
        {
            engageFlags[i].exchange (engaged ? 1 : 0);
            return true;
        }
    return false;
}

juce::Atomic<float>* SubProcessor::getStoredValue (const juce::String& id) noexcept
{
    if (id == ids::bypassBtn)
        return &bypass;
    if (id == ids::polBtn)
        return &polarity;
    if (id == ids::osBtn)
        return &oversampling;
    if (const int b = indexOf (bandStepIds, id); b >= 0)
        return &bandStepped[(size_t) b];
    if (const int b = indexOf (bandOnIds, id); b >= 0)
        return &bandOn[(size_t) b];
    if (const int b = indexOf (bandFreqIds, id); b >= 0)
        return &bandFreq[(size_t) b];
    if (const int b = indexOf (bandGainIds, id); b >= 0)
        return &bandGain[(size_t) b];
    if (id == ids::hammerActvBtn)
        return &hammer;
    if (id == ids::voicingSldr)
        return &voicing;
    if (id == ids::hpActvBtn)
        return &hpOn;
    if (id == ids::hpfSldr)
        return &hpStep;
    if (id == ids::lpActvBtn)
        return &lpOn;
    if (id == ids::lpfBtn)
        return &lpStep;
    if (id == ids::trGainBtn)
        return &tremorGain;
    if (id == ids::outGainBtn)
        return &mainOut;
    if (id == ids::trimOutS)
        return &trimOut;
    if (const int b = indexOf (bandShapeIds, id); b >= 0)
        return &bandShape[(size_t) b];
    if (id == ids::txEmuSldr)
        return &txEmu;
    if (id == ids::lsActvBtn)
        return &lowShelfOn;
    if (id == ids::lsFreqSldr)
        return &lowShelfFreq;
    if (id == ids::lsfGainSldr)
        return &lowShelfGain;
    if (id == ids::hsActvBtn)
        return &highShelfOn;
    if (id == ids::hsFreqSldr)
        return &highShelfFreq;
    if (id == ids::lsGainSldr)
        return &highShelfGain;
    if (id == ids::mixSldr)
        return &mix;
    if (id == ids::dualMonoBtn)
        return &dualMono;
    if (id == ids::hpfPosBtn)
        return &hpfPosition;
    return nullptr;
}

void SubProcessor::setParameter (const juce::String& id, float value)
{
    if (id == ids::bypassBtn)
    {
        bypass.exchange (value);
        bypassForAnalyser.exchange (value);
        raiseFlag (flagStructure);
        return;
    }
    if (id == ids::polBtn)
    {
        polarity.exchange (value);
        return;
    }
    if (id == ids::osBtn)
    {
        oversampling.exchange (value);
        raiseFlag (flagStructure);
        return;
    }

    if (const int b = indexOf (bandStepIds, id); b >= 0)
    {
        bandStepped[(size_t) b].exchange (value);
        // Re-dispatch the band frequency so it is applied again under the new switch.
        setParameter (*bandFreqIds[b], bandFreq[(size_t) b].get());
        return;
    }
    if (const int b = indexOf (bandOnIds, id); b >= 0)
    {
        bandOn[(size_t) b].exchange (value);
        raiseFlag (flagBandOn0 + b);
        return;
    }
    if (const int b = indexOf (bandFreqIds, id); b >= 0)
    {
        bandFreq[(size_t) b].exchange (value);
        raiseFlag (flagBandFreq0 + b);
        return;
    }
    if (const int b = indexOf (bandGainIds, id); b >= 0)
    {
        bandGain[(size_t) b].exchange (value);
        setBandGain (b, value);
        return;
    }

    if (id == ids::hammerActvBtn)
    {
        hammer.exchange (value);
        raiseFlag (flagStructure);
        return;
    }
    if (id == ids::voicingSldr)
    {
        voicing.exchange (value);
        raiseFlag (flagVoicing);
        return;
    }
    if (id == ids::hpActvBtn)
    {
        hpOn.exchange (value);
        raiseFlag (flagHighPass);
        return;
    }
    if (id == ids::hpfSldr)
    {
        hpStep.exchange (value);
        raiseFlag (flagHighPass);
        return;
    }
    if (id == ids::lpActvBtn)
    {
        lpOn.exchange (value);
        raiseFlag (flagLowPass);
        return;
    }
    if (id == ids::lpfBtn)
    {
        lpStep.exchange (value);
        raiseFlag (flagLowPass);
        return;
    }
    if (id == ids::trGainBtn)
    {
        tremorGain.exchange (value);
        return;
    }
    if (id == ids::outGainBtn)
    {
        mainOut.exchange (value);
        return;
    }
    if (id == ids::trimOutS)
    {
        trimOut.exchange (value);
        return;
    }
    if (const int b = indexOf (bandShapeIds, id); b >= 0)
    {
        bandShape[(size_t) b].exchange (value);
        raiseFlag (flagBandShape0 + b);
        return;
    }
    if (id == ids::txEmuSldr)
    {
        txEmu.exchange (value);
        applyTxEmu (value);
        return;
    }
    if (id == ids::lsActvBtn)
    {
        lowShelfOn.exchange (value);
        return;
    }
    if (id == ids::lsFreqSldr)
    {
        lowShelfFreq.exchange (value);
        raiseFlag (flagLowShelfFreq);
        return;
    }
    if (id == ids::lsfGainSldr)
    {
        lowShelfGain.exchange (value);
        raiseFlag (flagLowShelfGain);
        return;
    }
    if (id == ids::hsActvBtn)
    {
        highShelfOn.exchange (value);
        return;
    }
    if (id == ids::hsFreqSldr)
    {
        highShelfFreq.exchange (value);
        raiseFlag (flagHighShelfFreq);
        return;
    }
    if (id == ids::lsGainSldr)
    {
        highShelfGain.exchange (value);
        raiseFlag (flagHighShelfGain);
        return;
    }
    if (id == ids::mixSldr)
    {
        mix.exchange (value);
        raiseFlag (flagMix);
        return;
    }
    if (id == ids::dualMonoBtn)
    {
        dualMono.exchange (value);
        raiseFlag (flagDualMono);
        return;
    }
    if (id == ids::hpfPosBtn)
    {
        hpfPosition.exchange (value);
        return;
    }
}

void SubProcessor::setBandGain (int band, float value)
{
    if (band < 0 || band > 3)
        return;
    switch (huntingMode.load())
    {
        case 0: effectiveGain[(size_t) band].exchange (12.0f); break;
        case 1: effectiveGain[(size_t) band].exchange (-12.0f); break;
        case 2: effectiveGain[(size_t) band].exchange (value); break;
        default: return;
    }
    raiseFlag (flagBandGain0 + band);
}

void SubProcessor::applyTxEmu (float value)
{
    // Transformer type: the row of the table whose key matches sets both transformer filters.
    struct Row
    {
        float key;
        double hpHz, hpQ, hpDepth, hpPeriod, trHz, trQ, trGain, trDepth, trPeriod;
    };
    static constexpr Row rows[] = { { 1.0f, 13.59, 0.44, 0.5, 60, 23.5, 2.2, 0.984, 0.9, 30 },
                                    { 0.5f, 17.5, 0.4472, 0.5, 60, 23.0, 1.461, 1.082, 1.16, 30 },
                                    { 0.25f, 22.99, 0.575, 0.1, 60, 18.0, 1.41, 1.377, 1.6, 30 } };
    if (! std::isfinite (value))
        return;
    const int x = (int) value;
    const float key = (float) std::round (std::pow ((double) x, 1.58496) * 25.0 + 25.0) / 100.0f;
    for (const auto& r : rows)
        if (r.key == key)
        {
            TXHP.setCutoff (r.hpHz);
            TXHP.setQ (r.hpQ);
            TXHP.setDriftDepth (r.hpDepth);
            TXHP.setDriftPeriod (r.hpPeriod);
            TXTR.setCutoff (r.trHz);
            TXTR.setQ (r.trQ);
            TXTR.setGain (r.trGain);
            TXTR.setDriftDepth (r.trDepth);
            TXTR.setDriftPeriod (r.trPeriod);
            return;
        }
}
} // namespace t618::dsp
