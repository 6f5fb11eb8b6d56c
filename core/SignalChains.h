#pragma once

#include "core/ControlSnapshot.h"
#include "core/WindowChains.h"
#include "dsp/IRProcessor.h"
#include "dsp/RateContext.h"
#include "dsp/SubProcessor.h"

#include <functional>

namespace t618::core
{
/** The processor's signal parts: the sample-rate context both chains share, the
    chains "main" and "iir", and the measurement of "iir". The processor owns them
    through this, so its header and every window file that includes it compile
    none of the chain; the window reaches them through WindowChains. */
class SignalChains final : public WindowChains
{
public:
    /** curveRefresh runs for each request to measure the curve again (any thread). */
    explicit SignalChains (std::function<void()> curveRefresh);
    ~SignalChains() override;

    dsp::RateContext& getRates() noexcept { return rates; }
    dsp::SubProcessor& getMain() noexcept { return main; }
    dsp::SubProcessor& getIir() noexcept { return iir; }
    dsp::SubProcessor& getChain (int chain) noexcept { return chain == iirChain ? iir : main; }
    const dsp::SubProcessor& getChain (int chain) const noexcept { return chain == iirChain ? iir : main; }
    dsp::IRProcessor& getMeasurement() noexcept { return measurement; }

    /** The rate, block size and channel count the chains were last prepared with. */
    const juce::dsp::ProcessSpec& getPreparedSpec() const noexcept { return preparedSpec; }
    void setPreparedSpec (const juce::dsp::ProcessSpec& spec) noexcept { preparedSpec = spec; }

    void setHuntBand (int chain, int band) override;
    int getHuntBand (int chain) const override;
    void exchangeHuntMode (int chain, int mode) override;
    int getHuntMode (int chain) const override;
    float getStoredValue (int chain, int parameterIndex) const override;
    void setParameter (int chain, param::Index index, float value) override;
    void setSectionEngaged (int chain, const juce::String& controlId, int value) override;
    int getEngageFlag (int chain, const juce::String& controlId) const override;
    void setSolo (int band, bool alone) override;
    float takeOpAmpPeak() override;
    void requestCurveRefresh() override { curveRefresh(); }

    /** The chains' part of the window's snapshot: the applied band gains, hunting,
        solo, engage flags and op-amp drive of "main". */
    void readInto (ControlSnapshot& snapshot) const noexcept;

    /** The position of a control's engage flag in the chains, or -1. */
    static int engageIndexOf (const juce::String& controlId) noexcept;

private:
    dsp::RateContext rates;
    dsp::SubProcessor main;
    dsp::SubProcessor iir;
    // Measures "iir"; declared after the chains, so it goes first.
    dsp::IRProcessor measurement;
    juce::dsp::ProcessSpec preparedSpec { 44100.0, 512, 2 };
    const std::function<void()> curveRefresh;

    JUCE_DECLARE_NON_COPYABLE (SignalChains)
};
} // namespace t618::core
