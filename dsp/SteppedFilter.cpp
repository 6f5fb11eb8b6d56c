/*
 * Runs a high-pass or low-pass state-variable filter whose tuning comes from step tables.
 * setStep() looks up cutoff and resonance, setTuning() limits the cutoff, and updateSteps() turns
 * both into rows of factors that process() applies to the input and the two memories of each
 * channel. The memories carry over between blocks and survive a retune. Until prepare() has sized
 * them, process() handles no channels.
 */
#include "dsp/SteppedFilter.h"

#include "model/StepTables.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>

#include <cmath>
#include <limits>

namespace t618::dsp
{
SteppedFilter::SteppedFilter (Kind k) : kind (k)
{
    // Fills the rows from the default tuning, so they are usable before the first setStep().
    setTuning (requestedCutoff, resonance);

    // The off step is the first or the last of the table: the values that select any
    // other step are one closed range, so the block path's test is two compares
    // (non-finite values and NaN fall outside it, as the lookup sends them off).
    const int last = freqTable().size() - 1;
    jassert (offIndex() == 0 || offIndex() == last);
    constexpr float top = std::numeric_limits<float>::max();
    // Step values are truncated, so the high-pass is on from exactly 1.0, and 0.9 is still off.
    // For a low-pass whose last index is 8, the upper end is the largest float below 8, which
    // truncates to 7; negative values count as on, since they clamp to step 0.
    onStepsLow = offIndex() == 0 ? 1.0f : -top;
    onStepsHigh = offIndex() == 0 ? top : std::nextafter ((float) last, 0.0f);
}

const juce::Array<float>& SteppedFilter::freqTable() const noexcept
{
    return kind == Kind::highPass ? kHpfStepFreqs : kLpfStepFreqs;
}

const juce::Array<float>& SteppedFilter::resonanceTable() const noexcept
{
    return kind == Kind::highPass ? kHpfStepResonances : kLpfStepResonances;
}

const juce::Array<float>& SteppedFilter::driftTable() const noexcept
{
    return kind == Kind::highPass ? kHpfStepResonanceDrift : kLpfStepResonanceDrift;
}

int SteppedFilter::offIndex() const noexcept
{
    return kind == Kind::highPass ? kHpfOffIndex : kLpfOffIndex;
}

int SteppedFilter::stepIndexFor (float stepValue) const noexcept
{
    return stepIndex (stepValue, freqTable().size(), offIndex());
}

double SteppedFilter::stepCutoff (float stepValue) const noexcept
{
    return stepAt (freqTable(), stepValue, offIndex());
}

double SteppedFilter::stepResonance (float stepValue) const noexcept
{
    return stepAt (resonanceTable(), stepValue, offIndex());
}

// Only reported here: setStep() does not add it, so a raise takes effect solely through
// resonanceFactor.
double SteppedFilter::stepResonanceDrift (float stepValue) const noexcept
{
    return stepAt (driftTable(), stepValue, offIndex());
}

double SteppedFilter::limitCutoff (double hz, double rate) noexcept
{
    // At 44.1 kHz the top is 21609 Hz, so a request for 30000 Hz is held there. The top also wins
    // over the 1 Hz minimum if a rate is low enough for the two to cross.
    const double top = maxCutoffRatio * rate;
    if (! (hz >= minCutoffHz)) // also catches NaN
        return std::min (minCutoffHz, top);
    return std::min (hz, top);
}

void SteppedFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The rate must be stored before setTuning(), which limits and designs with it.
    sampleRate = spec.sampleRate;
    numChannels = (int) spec.numChannels;
    s1.assign ((size_t) numChannels, 0.0);
    s2.assign ((size_t) numChannels, 0.0);
    // A tuning chosen at another rate may now sit above Nyquist.
    setTuning (requestedCutoff, resonance);
}

void SteppedFilter::reset() noexcept
{
    std::fill (s1.begin(), s1.end(), 0.0);
    std::fill (s2.begin(), s2.end(), 0.0);
}

// Neither this nor process() tests for the off step; bypassing the filter there is up to the
// caller, through isOffStep().
void SteppedFilter::setStep (float stepValue, double resonanceFactor) noexcept
{
    setTuning (stepCutoff (stepValue), resonanceFactor * stepResonance (stepValue));
}

void SteppedFilter::setTuning (double cutoffHz, double newResonance) noexcept
{
    // The unlimited value is kept so that a later rate can restore it: 18000 Hz is held to 15680
    // Hz at 32 kHz and returns to 18000 Hz when prepared at 48 kHz.
    requestedCutoff = cutoffHz;
    resonance = newResonance;
    cutoff = limitCutoff (cutoffHz, sampleRate);
    updateSteps();
}

// The tangent grows without bound towards half the sample rate, so cutoff must already be limited;
// at 0.49 of the rate g is about 31.8. Resonance must not be 0, as it is divided by. For 1000 Hz
// at 44.1 kHz and resonance 0.7071, g is 0.0714, R2 is 1.414 and h is 0.904.
void SteppedFilter::updateSteps() noexcept
{
    // The framework's coefficients: g, R2 = 1 / resonance and h.
    const double g = std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    const double R2 = 1.0 / resonance;
    const double h = 1.0 / (1.0 + R2 * g + g * g);
    rows = SvfRows::of (g, R2, h);
    // Copied out at each retune, so the sample loops need no test of kind.
    output = kind == Kind::highPass ? rows.hp : rows.lp;
}

namespace
{
using Lanes = xsimd::batch<double, xsimd::sse2>;

// The framework's flush: memories within 1e-8 (single precision) become 0, as does NaN.
inline void snapToZero (double& x) noexcept
{
    if (! (x < -1.0e-8f || x > 1.0e-8f))
        x = 0.0;
}
} // namespace

void SteppedFilter::process (juce::AudioBuffer<double>& buffer) noexcept
{
    // Channels beyond the prepared count have no memories and pass unchanged.
    const int channels = std::min (buffer.getNumChannels(), numChannels);
    const int n = buffer.getNumSamples();
    auto* const* data = buffer.getArrayOfWritePointers();

    int ch = 0;
    // Channels in pairs, one pair in the two lanes of a register.
    for (; ch + 1 < channels; ch += 2)
    {
        // Interleaves two broadcast values, giving a in lane 0 and b in lane 1.
        auto lanes = [] (double a, double b) { return xsimd::zip_lo (Lanes (a), Lanes (b)); };
        Lanes m1 = lanes (s1[(size_t) ch], s1[(size_t) ch + 1]), m2 = lanes (s2[(size_t) ch], s2[(size_t) ch + 1]);
        double* a = data[ch];
        double* b = data[ch + 1];
        for (int i = 0; i < n; ++i)
        {
            const Lanes x = lanes (a[i], b[i]);
            const Lanes y = output.of (x, m1, m2);
            // The output and both new memories are computed from the old m1 and m2. n1 holds the
            // new first memory back until m2 is done; writing m1 sooner would feed the second row
            // a value one sample ahead.
            const Lanes n1 = rows.nextS1.of (x, m1, m2);
            m2 = rows.nextS2.of (x, m1, m2);
            m1 = n1;
            a[i] = y.get (0);
            b[i] = y.get (1);
        }
        s1[(size_t) ch] = m1.get (0);
        s1[(size_t) ch + 1] = m1.get (1);
        s2[(size_t) ch] = m2.get (0);
        s2[(size_t) ch + 1] = m2.get (1);
    }
    // Takes the channel left over by an odd count, such as the third of three, through the same
    // rows in the same order.
    for (; ch < channels; ++ch)
    {
        double m1 = s1[(size_t) ch], m2 = s2[(size_t) ch];
        double* x = data[ch];
        for (int i = 0; i < n; ++i)
        {
            const double y = output.of (x[i], m1, m2);
            const double n1 = rows.nextS1.of (x[i], m1, m2);
            m2 = rows.nextS2.of (x[i], m1, m2);
            m1 = n1;
            x[i] = y;
        }
        s1[(size_t) ch] = m1;
        s2[(size_t) ch] = m2;
    }

    // Done once per block, on the memories of all prepared channels, even those this buffer
    // lacked. As NaN becomes 0 here, a NaN that reached a memory does not carry into the next
    // block.
    for (auto* v : { &s1, &s2 })
        for (auto& m : *v)
            snapToZero (m);
}
} // namespace t618::dsp
