/*
 * Filters blocks in place with a two-pole state-variable filter whose outputs are mixed by mode
 * and scaled by a drifting gain. setGain() and redrawDrift() leave values and a flag in atomics;
 * the next processBlock() takes them into the ramp and the instant gain. While a shelf's factor is
 * exactly zero, blocks pass unchanged and their input is only stored in a ring. catchUp() replays
 * that ring before the next filtered block or coefficient change, so s1 and s2 carry on from
 * recent input. prepare() must come first, as it sizes the states and the ring.
 */
#include "dsp/API5500.h"

#include "dsp/DspCommon.h"

#include <algorithm>
#include <cmath>

namespace t618::dsp
{
API5500::API5500 (const juce::String& filterName) : name (filterName)
{
    gainRamp.setCurrentAndTargetValue (0.0);
    // The glide is counted in steps, not seconds: prepare() leaves it alone.
    gainRamp.reset (gainRampSteps);
    updateCoefficients();
}

void API5500::updateCoefficients() noexcept
{
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops
    // short of it: at 48000 Hz a request for 30000 runs at 23520. The request itself stays in
    // cutoff and is clamped afresh when the rate changes.
    effectiveCutoff = cutoff < 1.0 ? 1.0 : std::min (cutoff, 0.49 * sampleRate);
    g = std::tan (juce::MathConstants<double>::pi * effectiveCutoff / sampleRate);
    k = 1.0 / q;
    h = 1.0 / (1.0 + k * g + g * g);
}

void API5500::setCutoff (double hz) noexcept
{
    catchUp(); // the held samples ran with the old coefficients
    cutoff = hz;
    updateCoefficients();
}

void API5500::setQ (double newQ) noexcept
{
    catchUp();
    q = newQ;
    updateCoefficients();
}

void API5500::setGain (double linearGain) noexcept
{
    // g, h and k do not depend on the gain, so nothing is recomputed here: the
    // call only touches atomics and is safe from the message thread mid-block.
    gain.store (linearGain);
    // Raised after the value is stored, so a block that takes the flag reads this gain or a newer
    // one.
    gainChanged.store (1);
}

void API5500::setDriftDepth (double percent) noexcept
{
    driftDepth.store (percent);
    // Makes the next redrawDrift() draw at once instead of waiting out the period.
    forceNewDrift.store (1);
}

void API5500::setDriftPeriod (double ms) noexcept
{
    driftPeriodMs.store (ms);
    forceNewDrift.store (1);
}

void API5500::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    s1.assign ((size_t) spec.numChannels, 0.0);
    s2.assign ((size_t) spec.numChannels, 0.0);

    const bool shelf = mode == lowShelf || mode == highShelf;
    // Only the shelves pass their input through when the factor is zero and hold it, so other
    // modes get no ring; filteredPathSilent() reads a capacity of 0 as never silent.
    heldCapacity = shelf ? (int) std::ceil (holdSeconds * sampleRate) : 0;
    held.assign ((size_t) heldCapacity * spec.numChannels, 0.0);
    heldWrite = heldCount = 0;

    updateCoefficients();
}

void API5500::reset() noexcept
{
    std::fill (s1.begin(), s1.end(), 0.0);
    std::fill (s2.begin(), s2.end(), 0.0);
    // Held input goes too, or the next catchUp() would replay it into the cleared states.
    heldWrite = heldCount = 0;
}

namespace
{
/** One step of the state-variable filter; hp, bp and lp are the step's outputs. */
struct SvfStep
{
    double hp, bp, lp;

    SvfStep (double x, double g, double h, double kPlusG, double& z1, double& z2) noexcept
    {
        // Solves hp = x - k * bp - lp with both integrators' current outputs put in, so no
        // feedback sample is delayed. With g = k = 1, h is 1/3; from zero states x = 3 gives hp =
        // bp = lp = 1 and leaves z1 = z2 = 2.
        hp = h * (x - kPlusG * z1 - z2);
        bp = g * hp + z1;
        z1 = g * hp + bp;
        lp = g * bp + z2;
        z2 = g * bp + lp;
    }
};

// At the cutoff bp is q times the input, so the bell's division by q makes its peak gain 1 + G
// whatever the width: G = 1 doubles the centre, while G = -0.6 leaves 0.8 of it.
template <int Mode>
inline double svfOutput (double x, const SvfStep& s, double G, double q) noexcept
{
    if constexpr (Mode == API5500::lowPass)
        return s.lp * G;
    else if constexpr (Mode == API5500::highPass)
        return s.hp * G;
    else if constexpr (Mode == API5500::lowShelf)
        return x + s.lp * G / q;
    else if constexpr (Mode == API5500::highShelf)
        return x + s.hp * G / q;
    else if constexpr (Mode == API5500::bandPass)
        return s.bp * G;
    else // A cut is gentler than a boost of the same factor.
        return G >= 0.0 ? x + s.bp * G / q : x + s.bp * G / (3.0 * q);
}

/** Channels in pairs (their recursions overlap), then any odd one alone; factors per frame. */
template <int Mode>
void runChannels (double* const* data, int channels, int start, int len, const double* factor, double g, double h,
                  double kPlusG, double q, double* s1, double* s2) noexcept
{
    int c = 0;

    for (; c + 1 < channels; c += 2)
    {
        double* xa = data[c] + start;
        double* xb = data[c + 1] + start;
        // Local copies, because writes through the sample pointers could alias the state arrays
        // and force a reload at every step. They are stored back after the loop, so the next chunk
        // carries on from them.
        double a1 = s1[c], a2 = s2[c], b1 = s1[c + 1], b2 = s2[c + 1];

        for (int i = 0; i < len; ++i)
        {
            const double ina = xa[i], inb = xb[i];
            const SvfStep sa (ina, g, h, kPlusG, a1, a2);
            const SvfStep sb (inb, g, h, kPlusG, b1, b2);
            xa[i] = svfOutput<Mode> (ina, sa, factor[i], q);
            xb[i] = svfOutput<Mode> (inb, sb, factor[i], q);
        }

        s1[c] = a1;
        s2[c] = a2;
        s1[c + 1] = b1;
        s2[c + 1] = b2;
    }

    for (; c < channels; ++c)
    {
        double* x = data[c] + start;
        double z1 = s1[c], z2 = s2[c];

        for (int i = 0; i < len; ++i)
        {
            const double in = x[i];
            const SvfStep st (in, g, h, kPlusG, z1, z2);
            x[i] = svfOutput<Mode> (in, st, factor[i], q);
        }

        s1[c] = z1;
        s2[c] = z2;
    }
}
} // namespace

// The caller supplies the factor: neither the ramp nor the pending flags are looked at here. The
// channel must be below the count given to prepare().
double API5500::processSample (int channel, double x, double G) noexcept
{
    const SvfStep st (x, g, h, k + g, s1[(size_t) channel], s2[(size_t) channel]);

    switch (mode)
    {
        case lowPass: return svfOutput<lowPass> (x, st, G, q);
        case highPass: return svfOutput<highPass> (x, st, G, q);
        case lowShelf: return svfOutput<lowShelf> (x, st, G, q);
        case highShelf: return svfOutput<highShelf> (x, st, G, q);
        case bandPass: return svfOutput<bandPass> (x, st, G, q);
        default: return svfOutput<bell> (x, st, G, q);
    }
}

bool API5500::filteredPathSilent() const noexcept
{
    // The factor is exactly 0 on every sample of the block, so each output is its
    // input plus a zero term: the input itself.
    if (heldCapacity == 0 || (mode != lowShelf && mode != highShelf))
        return false;
    // A ramp still gliding towards zero does not count; it must have arrived.
    return gainRampEnabled ? ! gainRamp.isSmoothing() && gainRamp.getCurrentValue() == 0.0 : instantGain == 0.0;
}

void API5500::hold (juce::AudioBuffer<double>& block, int channels) noexcept
{
    const int n = block.getNumSamples();
    // Of a block longer than the ring only the tail is kept. With a capacity of 10, heldWrite at 8
    // and 5 samples, two fill slots 8 and 9, three wrap to slots 0 to 2, and heldWrite becomes 3.
    const int keep = std::min (n, heldCapacity);
    for (int c = 0; c < channels; ++c)
    {
        const double* x = block.getReadPointer (c) + (n - keep);
        double* ring = held.data() + (size_t) c * (size_t) heldCapacity;
        const int first = std::min (keep, heldCapacity - heldWrite);
        std::copy (x, x + first, ring + heldWrite);
        std::copy (x + first, x + keep, ring);
    }
    heldWrite = (heldWrite + keep) % heldCapacity;
    // Counted up to one past the ring: the samples before it are gone.
    heldCount = (int) std::min ((juce::int64) heldCount + n, (juce::int64) heldCapacity + 1);
}

void API5500::catchUp() noexcept
{
    if (heldCount == 0)
        return;

    // A count past the capacity means older input was overwritten, so the saved states no longer
    // join up with the oldest held sample and the replay starts from zero.
    const bool lost = heldCount > heldCapacity;
    const int count = std::min (heldCount, heldCapacity);
    // The oldest held sample: with a capacity of 10, heldWrite at 3 and 5 held, the replay starts
    // at slot 8.
    const int start = (heldWrite - count + heldCapacity) % heldCapacity;
    const double kPlusG = k + g;

    for (size_t c = 0; c < s1.size(); ++c)
    {
        double z1 = lost ? 0.0 : s1[c], z2 = lost ? 0.0 : s2[c];
        const double* ring = held.data() + c * (size_t) heldCapacity;
        for (int i = 0, j = start; i < count; ++i, j = j + 1 == heldCapacity ? 0 : j + 1)
            SvfStep (ring[j], g, h, kPlusG, z1, z2);
        s1[c] = z1;
        s2[c] = z2;
    }
    heldWrite = heldCount = 0;
    snapToZero();
}

void API5500::processBlock (juce::AudioBuffer<double>& block) noexcept
{
    // Both flags are exchanged before the test; inside the || a raised first flag would leave the
    // second uncleared.
    const bool drifted = driftChanged.exchange (0) != 0;
    const bool gained = gainChanged.exchange (0) != 0;

    if (drifted || gained)
    {
        const double base = gain.load();
        gainRamp.setTargetValue ((1.0 + driftA.load()) * base);
        instantGain = (1.0 + driftB.load()) * base;
    }

    const int channels = std::min (block.getNumChannels(), (int) s1.size());
    // Tested after the new targets are in, so a gain that has just left zero ends the silence in
    // this very block.
    if (filteredPathSilent())
    {
        hold (block, channels);
        return;
    }
    catchUp();

    const int n = block.getNumSamples();
    // At 48000 Hz the product truncates to 0 and is raised to 1, without which the ramp would
    // never move; at 384000 Hz it is 3.
    const int rampStep = std::max (1, (int) (1.0e-5 * sampleRate));

    const int rampAdvance = rampStep * block.getNumChannels();
    auto* const* data = block.getArrayOfWritePointers();
    const double kPlusG = k + g;

    constexpr int chunk = 64;
    double factor[chunk];

    // Factors are worked out once per frame and shared by all channels, a stack array at a time:
    // 150 samples go as 64, 64 and 22.
    for (int start = 0; start < n; start += chunk)
    {
        const int len = std::min (chunk, n - start);

        for (int i = 0; i < len; ++i)
        {
            // The ramp advances once per channel, so a stereo buffer glides twice as
            // fast per frame as a mono one.
            gainRamp.skip (rampAdvance);
            factor[i] = gainRampEnabled ? gainRamp.getCurrentValue() : instantGain;
        }

        switch (mode)
        {
            case lowPass:
                runChannels<lowPass> (data, channels, start, len, factor, g, h, kPlusG, q, s1.data(), s2.data());
                break;
            case highPass:
                runChannels<highPass> (data, channels, start, len, factor, g, h, kPlusG, q, s1.data(), s2.data());
                break;
            case lowShelf:
                runChannels<lowShelf> (data, channels, start, len, factor, g, h, kPlusG, q, s1.data(), s2.data());
                break;
            case highShelf:
                runChannels<highShelf> (data, channels, start, len, factor, g, h, kPlusG, q, s1.data(), s2.data());
                break;
            case bandPass:
                runChannels<bandPass> (data, channels, start, len, factor, g, h, kPlusG, q, s1.data(), s2.data());
                break;
            default:
                runChannels<bell> (data, channels, start, len, factor, g, h, kPlusG, q, s1.data(), s2.data());
                break;
        }
    }

    snapToZero();
}

// Called once after a filtered block or a replay, not per sample, and covers every prepared
// channel.
void API5500::snapToZero() noexcept
{
    for (auto& v : s1)
        flushSmall (v);
    for (auto& v : s2)
        flushSmall (v);
}

void API5500::jumpToDriftedGain() noexcept
{
    // Flags are cleared before the values are read: a gain set in between raises its flag again
    // and reaches the next block.
    gainChanged.store (0);
    driftChanged.store (0);
    const double base = gain.load();
    gainRamp.setCurrentAndTargetValue ((1.0 + driftA.load()) * base);
    instantGain = (1.0 + driftB.load()) * base;
}

void API5500::redrawDrift() noexcept
{
    // Each call counts as one tick. With a tick of 40 and a period of 100 the third call draws, at
    // 120, and the surplus 20 is dropped.
    elapsedMs += driftTickMs;

    const bool forced = forceNewDrift.exchange (0) != 0;
    if (! forced && elapsedMs < driftPeriodMs.load())
        return;

    elapsedMs = 0.0;
    const double depth = driftDepth.load();
    // Two separate draws: the first shifts the ramp's target, the second the instant gain.
    driftA.store (random.draw (depth));
    driftB.store (random.draw (depth));
    driftChanged.store (1);
}
} // namespace t618::dsp
