#include "dsp/DriftingSvf.h"

#include "dsp/BufferOps.h"
#include "dsp/DspCommon.h"
#include "dsp/PageTouch.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace t618::dsp
{
DriftingSvf::DriftingSvf (const juce::String& filterName) : name (filterName)
{
    gainRamp.setCurrentAndTargetValue (0.0);
    // The glide is counted in steps, not seconds: prepare() leaves it alone.
    gainRamp.reset (gainRampSteps);
    updateCoefficients();
}

void DriftingSvf::updateCoefficients() noexcept
{
    effectiveCutoff = cutoff < 1.0 ? 1.0 : std::min (cutoff, 0.49 * sampleRate);
    g = std::tan (juce::MathConstants<double>::pi * effectiveCutoff / sampleRate);
    k = 1.0 / q;
    h = 1.0 / (1.0 + k * g + g * g);
    rows = SvfRows::of (g, k, h);
}

void DriftingSvf::setCutoff (double hz) noexcept
{
    catchUp(); // the held samples ran with the old coefficients
    cutoff = hz;
    updateCoefficients();
}

void DriftingSvf::setQ (double newQ) noexcept
{
    catchUp();
    q = newQ;
    updateCoefficients();
}

void DriftingSvf::setGain (double linearGain) noexcept
{
    // g, h and k do not depend on the gain, so nothing is recomputed here: the
    // call only touches atomics and is safe from the message thread mid-block.
    gain.store (linearGain);
    gainChanged.store (1);
}

void DriftingSvf::setDriftDepth (double percent) noexcept
{
    driftDepth.store (percent);
    forceNewDrift.store (1);
}

void DriftingSvf::setDriftPeriod (double ms) noexcept
{
    driftPeriodMs.store (ms);
    forceNewDrift.store (1);
}

void DriftingSvf::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    s1.assign ((size_t) spec.numChannels, 0.0);
    s2.assign ((size_t) spec.numChannels, 0.0);

    const bool shelf = mode == lowShelf || mode == highShelf;
    heldCapacity = shelf && holdsSilentInput ? (int) std::ceil (holdSeconds * sampleRate) : 0;
    // Made again only when its size changes. A new ring's pages are made present
    // here, not by the audio thread's first quarter of a second (a page fault can
    // wait), and only then zeroed: zeroing alone would take a fault a page.
    const auto size = (size_t) heldCapacity * spec.numChannels;
    if (size != heldSize)
    {
        held.reset (size > 0 ? new double[size] : nullptr);
        heldSize = size;
        touchPages (held.get(), sizeof (double) * size);
        std::fill_n (held.get(), size, 0.0);
    }
    heldWrite = heldCount = 0;

    updateCoefficients();
}

void DriftingSvf::reset() noexcept
{
    std::fill (s1.begin(), s1.end(), 0.0);
    std::fill (s2.begin(), s2.end(), 0.0);
    heldWrite = heldCount = 0;
}

namespace
{
using Lanes = xsimd::batch<double, xsimd::sse2>;

inline Lanes lanesOf (double a, double b) noexcept
{
    return xsimd::zip_lo (Lanes (a), Lanes (b));
}

/** Channels in pairs (one pair in the two lanes of a register), then any odd one
    alone. Each output is the filtered row times the frame's weight, plus the input
    where the mode adds the filtered path to it (Dry). */
template <bool Dry>
void runChannels (double* const* data, int channels, int start, int len, const double* weight, const SvfRows& rows,
                  const SvfRow& filtered, double* s1, double* s2) noexcept
{
    int c = 0;
    for (; c + 1 < channels; c += 2)
    {
        double* xa = data[c] + start;
        double* xb = data[c + 1] + start;
        Lanes m1 = lanesOf (s1[c], s1[c + 1]), m2 = lanesOf (s2[c], s2[c + 1]);
        for (int i = 0; i < len; ++i)
        {
            const Lanes x = lanesOf (xa[i], xb[i]);
            const Lanes w (weight[i]);
            const Lanes f = filtered.of (x, m1, m2) * w;
            const Lanes y = Dry ? x + f : f;
            const Lanes n1 = rows.nextS1.of (x, m1, m2);
            m2 = rows.nextS2.of (x, m1, m2);
            m1 = n1;
            xa[i] = y.get (0);
            xb[i] = y.get (1);
        }
        s1[c] = m1.get (0);
        s1[c + 1] = m1.get (1);
        s2[c] = m2.get (0);
        s2[c + 1] = m2.get (1);
    }

    for (; c < channels; ++c)
    {
        double* x = data[c] + start;
        double m1 = s1[c], m2 = s2[c];
        for (int i = 0; i < len; ++i)
        {
            const double f = filtered.of (x[i], m1, m2) * weight[i];
            const double n1 = rows.nextS1.of (x[i], m1, m2);
            m2 = rows.nextS2.of (x[i], m1, m2);
            m1 = n1;
            x[i] = Dry ? x[i] + f : f;
        }
        s1[c] = m1;
        s2[c] = m2;
    }
}
} // namespace

const SvfRow& DriftingSvf::filteredRow() const noexcept
{
    switch (mode)
    {
        case lowPass:
        case lowShelf: return rows.lp;
        case highPass:
        case highShelf: return rows.hp;
        default: return rows.bp;
    }
}

bool DriftingSvf::addsDry() const noexcept
{
    return mode != lowPass && mode != highPass && mode != bandPass;
}

double DriftingSvf::weightFor (double G) const noexcept
{
    // The filtered path's factor: the gain, divided by q where it is added to the
    // input; a cut is gentler than a boost of the same factor.
    switch (mode)
    {
        case lowPass:
        case highPass:
        case bandPass: return G;
        case lowShelf:
        case highShelf: return G / q;
        default: return G >= 0.0 ? G / q : G / (3.0 * q);
    }
}

double DriftingSvf::processSample (int channel, double x, double G) noexcept
{
    auto& m1 = s1[(size_t) channel];
    auto& m2 = s2[(size_t) channel];
    const double f = filteredRow().of (x, m1, m2) * weightFor (G);
    const double n1 = rows.nextS1.of (x, m1, m2);
    m2 = rows.nextS2.of (x, m1, m2);
    m1 = n1;
    return addsDry() ? x + f : f;
}

bool DriftingSvf::filteredPathSilent() const noexcept
{
    // The factor is exactly 0 on every sample of the block, so each output is its
    // input plus a zero term: the input itself.
    if (heldCapacity == 0 || (mode != lowShelf && mode != highShelf))
        return false;
    return gainRampEnabled ? ! gainRamp.isSmoothing() && gainRamp.getCurrentValue() == 0.0 : instantGain == 0.0;
}

void DriftingSvf::hold (juce::AudioBuffer<double>& block, int channels) noexcept
{
    const int n = block.getNumSamples();
    const double* const* sources = block.getArrayOfReadPointers();
    if (n <= heldCapacity - heldWrite)
    {
        // The usual block: whole, in one run before the ring's end.
        for (int c = 0; c < channels; ++c)
            std::memcpy (held.get() + (size_t) c * (size_t) heldCapacity + heldWrite, sources[c],
                         sizeof (double) * (size_t) n);
        heldWrite += n;
        if (heldWrite == heldCapacity)
            heldWrite = 0;
        heldCount = std::min (heldCount + n, heldCapacity + 1); // no overflow: n <= heldCapacity
        return;
    }
    const int keep = std::min (n, heldCapacity);
    const int first = std::min (keep, heldCapacity - heldWrite);
    for (int c = 0; c < channels; ++c)
    {
        const double* x = sources[c] + (n - keep);
        double* ring = held.get() + (size_t) c * (size_t) heldCapacity;
        std::memcpy (ring + heldWrite, x, sizeof (double) * (size_t) first);
        if (first < keep)
            std::memcpy (ring, x + first, sizeof (double) * (size_t) (keep - first));
    }
    heldWrite += keep; // less than two rings: one wrap at most, and no division
    if (heldWrite >= heldCapacity)
        heldWrite -= heldCapacity;
    // Counted up to one past the ring: the samples before it are gone.
    heldCount = (int) std::min ((juce::int64) heldCount + n, (juce::int64) heldCapacity + 1);
}

void DriftingSvf::catchUp() noexcept
{
    if (heldCount == 0)
        return;

    const bool lost = heldCount > heldCapacity;
    const int count = std::min (heldCount, heldCapacity);
    const int start = (heldWrite - count + heldCapacity) % heldCapacity;

    for (size_t c = 0; c < s1.size(); ++c)
    {
        double z1 = lost ? 0.0 : s1[c], z2 = lost ? 0.0 : s2[c];
        const double* ring = held.get() + c * (size_t) heldCapacity;
        for (int i = 0, j = start; i < count; ++i, j = j + 1 == heldCapacity ? 0 : j + 1)
        {
            const double n1 = rows.nextS1.of (ring[j], z1, z2);
            z2 = rows.nextS2.of (ring[j], z1, z2);
            z1 = n1;
        }
        s1[c] = z1;
        s2[c] = z2;
    }
    heldWrite = heldCount = 0;
    snapToZero();
}

void DriftingSvf::processBlock (juce::AudioBuffer<double>& block) noexcept
{
    if (waitingCount > 0) [[unlikely]]
    {
        processAroundDraws (block);
        return;
    }

    const bool drifted = std::exchange (driftDue, false);
    const bool gained = takeRaised (gainChanged);

    if (drifted || gained)
    {
        const double base = gain.load();
        gainRamp.setTargetValue ((1.0 + appliedDrift.first) * base);
        instantGain = (1.0 + appliedDrift.second) * base;
    }

    const int channels = std::min (block.getNumChannels(), (int) s1.size());
    if (filteredPathSilent())
    {
        hold (block, channels);
        return;
    }
    processFiltered (block, channels);
}

void DriftingSvf::processAroundDraws (juce::AudioBuffer<double>& block) noexcept
{
    // Each new drift starts on its own sample whatever blocks the host cuts. The
    // spans go through processBlock with the list set aside.
    const int n = block.getNumSamples();
    const int count = std::exchange (waitingCount, 0);
    int done = 0, taken = 0;
    for (; taken < count && waiting[(size_t) taken].at < n; ++taken)
    {
        const auto& draw = waiting[(size_t) taken];
        if (draw.at > done)
        {
            auto span = viewOf (block, done, draw.at - done);
            processBlock (span);
            done = draw.at;
        }
        appliedDrift = { draw.a, draw.b };
        driftDue = true;
    }
    auto rest = viewOf (block, done, n - done);
    processBlock (rest);

    for (int i = taken; i < count; ++i)
    {
        const auto& draw = waiting[(size_t) i];
        waiting[(size_t) waitingCount++] = { draw.at - n, draw.a, draw.b };
    }
}

void DriftingSvf::endDriftWait() noexcept
{
    if (waitingCount == 0)
        return;
    const auto& newest = waiting[(size_t) waitingCount - 1];
    waiting[0] = { 0, newest.a, newest.b };
    waitingCount = 1;
}

void DriftingSvf::processFiltered (juce::AudioBuffer<double>& block, int channels) noexcept
{
    catchUp();

    const int n = block.getNumSamples();
    const int rampStep = std::max (1, (int) (1.0e-5 * sampleRate));

    const int rampAdvance = rampStep * block.getNumChannels();
    auto* const* data = block.getArrayOfWritePointers();
    const auto& filtered = filteredRow();
    const bool dry = addsDry();

    constexpr int chunk = 64;
    double weight[chunk];

    for (int start = 0; start < n; start += chunk)
    {
        const int len = std::min (chunk, n - start);

        for (int i = 0; i < len; ++i)
        {
            // The ramp advances once per channel, so a stereo buffer glides twice as
            // fast per frame as a mono one.
            gainRamp.skip (rampAdvance);
            weight[i] = weightFor (gainRampEnabled ? gainRamp.getCurrentValue() : instantGain);
        }

        if (dry)
            runChannels<true> (data, channels, start, len, weight, rows, filtered, s1.data(), s2.data());
        else
            runChannels<false> (data, channels, start, len, weight, rows, filtered, s1.data(), s2.data());
    }

    snapToZero();
}

void DriftingSvf::snapToZero() noexcept
{
    for (auto& v : s1)
        flushSmall (v);
    for (auto& v : s2)
        flushSmall (v);
}

void DriftingSvf::jumpToDriftedGain() noexcept
{
    gainChanged.store (0);
    waitingCount = 0;
    driftDue = false;
    appliedDrift = { driftA.load(), driftB.load() };
    const double base = gain.load();
    gainRamp.setCurrentAndTargetValue ((1.0 + appliedDrift.first) * base);
    instantGain = (1.0 + appliedDrift.second) * base;
}

void DriftingSvf::redrawDrift (int at) noexcept
{
    elapsedMs += driftTickMs;

    const bool forced = forceNewDrift.exchange (0) != 0;
    if (! forced && elapsedMs < driftPeriodMs.load())
        return;

    elapsedMs = 0.0;
    const double depth = driftDepth.load();
    driftA.store (random.draw (depth));
    driftB.store (random.draw (depth));
    const WaitingDraw draw { at, driftA.load(), driftB.load() };
    waiting[(size_t) std::min (waitingCount, maxWaitingDraws - 1)] = draw;
    waitingCount = std::min (waitingCount + 1, maxWaitingDraws);
}
} // namespace t618::dsp
