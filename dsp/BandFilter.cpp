#include "dsp/BandFilter.h"

#include "dsp/BiquadPair.h"
#include "dsp/DspCommon.h"
#include "dsp/PageTouch.h"

#include <cmath>

namespace t618::dsp
{
BandFilter::BandFilter (int filterType) : type (juce::jlimit (0, 3, filterType))
{
    resetRamps();
}

void BandFilter::prepare (const juce::dsp::ProcessSpec& spec, int shift)
{
    if (shift != 0)
        setOversamplingShift (shift);
    prepare (spec);
}

void BandFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    touchPages (this, sizeof (*this)); // much of it is first written by the audio thread
    sampleRate = spec.sampleRate;
    oneSide = spec.numChannels == 1;
    updateBySides = oneSide ? &updateSides<true> : &updateSides<false>;
    // The sections' designs are copied back to the stages below: they catch up first.
    if (sectionsBehind)
        keepSectionDesigns();

    for (auto& s : sections)
        s.prepare (spec);

    resetRamps();

    // Designs from another rate are stale: every side is designed afresh.
    sideDesigns = {};
    shapeMoved = true;
    pairTermsKnown = false;
    updateCoefficients();
    // With one channel the right side keeps the left's first settings, so that its
    // lane of a framework bell's design stays a design of real settings.
    if (spec.numChannels == 1)
        sideDesigns[1] = sideDesigns[0];
    if (type == ownPeak)
        copySectionDesigns();
    clearStages();

    updateCountdown = 0;
    rampPending = false;
}

void BandFilter::resetRamps() noexcept
{
    rampLength = rampLengthSamples (std::ldexp (rampSeconds, oversamplingShift), sampleRate);
    const float values[6] { frequency[0], frequency[1], q[0], q[1], gain[0], gain[1] };
    for (size_t i = 0; i < ramps.size(); ++i)
    {
        ramps[i].reset (rampLength);
        ramps[i].setCurrentAndTargetValue (values[i]);
    }
    movingRamps = 0;
}

void BandFilter::noteRamp (int index) noexcept
{
    const auto bit = 1u << index;
    movingRamps = ramps[(size_t) index].isSmoothing() ? movingRamps | bit : movingRamps & ~bit;
}

void BandFilter::setPair (int firstRamp, float* values, float left, float right) noexcept
{
    if (! (right > 0.0f))
        right = left;
    if (firstRamp < firstGainRamp)
        shapeMoved = true;

    if (smoothingEnabled)
    {
        ramps[(size_t) firstRamp].setTargetValue (left);
        ramps[(size_t) firstRamp + 1].setTargetValue (right);
        noteRamp (firstRamp);
        noteRamp (firstRamp + 1);
        return;
    }

    values[0] = left;
    values[1] = right;
    // Keep the ramps in step, so turning smoothing back on does not glide from stale values.
    ramps[(size_t) firstRamp].setCurrentAndTargetValue (left);
    ramps[(size_t) firstRamp + 1].setCurrentAndTargetValue (right);
    noteRamp (firstRamp);
    noteRamp (firstRamp + 1);
    updateCoefficients();
}

void BandFilter::setFrequency (float left, float right) noexcept
{
    if (! (left > 0.0f))
        left = 5.0f;
    setPair (0, frequency, left, right);
}

void BandFilter::setQ (float left, float right) noexcept
{
    setPair (2, q, left, right);
}

void BandFilter::setGain (float left, float right) noexcept
{
    setPair (4, gain, left, right);
}

void BandFilter::reset() noexcept
{
    for (auto& r : ramps)
        r.setCurrentAndTargetValue (r.getTargetValue());
    movingRamps = 0;
    shapeMoved = true;

    if (smoothingEnabled)
        updateCoefficients();

    rampPending = false;
    updateCountdown = 0;
    clearStages();
}

void BandFilter::clearStages() noexcept
{
    for (auto& stage : stages)
        stage.clear();
    for (auto& s : sections)
        s.reset();
}

template <bool OneSide>
void BandFilter::updateSides (BandFilter& f, const DesignTarget* target) noexcept
{
    f.updateCoefficientsOf<OneSide> (target);
}

namespace
{
/** Whether the left side moved, or (both tested) either side, as moved (side) tells. */
template <bool OneSide, typename Moved>
inline bool sidesMoved (Moved&& moved) noexcept
{
    if constexpr (OneSide)
        return moved (0);
    else
        return moved (0) | moved (1);
}
} // namespace

template <bool OneSide>
void BandFilter::updateCoefficientsOf (const DesignTarget* target) noexcept
{
    // While an owner lays out a plan, every change goes into it (a setter without
    // smoothing changes the coefficients from the span being laid out on).
    if (target == nullptr)
        target = attachedPlan;

    ++coefficientUpdates;

    if (smoothingEnabled)
    {
        gain[0] = ramps[firstGainRamp].getCurrentValue();
        gain[1] = ramps[firstGainRamp + 1].getCurrentValue();
    }

    // The drift glides the gains alone: while the frequencies and Qs rest, they are
    // not read and limited again, and the design terms that follow from them are kept.
    const bool reshaped = shapeMoved;
    if (reshaped)
    {
        shapeMoved = false;
        if (smoothingEnabled)
        {
            frequency[0] = ramps[0].getCurrentValue();
            frequency[1] = ramps[1].getCurrentValue();
            q[0] = ramps[2].getCurrentValue();
            q[1] = ramps[3].getCurrentValue();
        }

        const auto limit = (float) (maxFrequencyRatio * sampleRate);
        for (auto& f : frequency)
            if (f >= limit)
                f = limit;
    }

    // Both sides are designed whenever either moved (an unmoved side's design comes
    // out as it was), into the plan's span or, without one, into the running stages.
    // With one channel nothing runs the right side: its settings are not taken, and
    // its lane of a design keeps earlier settings (or repeats the left).
    if (type == ownPeak)
    {
        const bool moved = reshaped ? sidesMoved<OneSide> ([this] (int side) { return applySection (side); })
                                    : sidesMoved<OneSide> ([this] (int side) { return applySectionGain (side); });
        if (! moved)
            return;
        // Filled in place: a job built elsewhere and copied would be read back
        // as vectors straight after its scalar stores, which stalls.
        if (target == nullptr) [[unlikely]]
            designSectionsNow();
        else
            queuePairJob (*target);
        return;
    }

    if (! (reshaped ? sidesMoved<OneSide> ([this] (int side) { return sideMoved (side); })
                    : sidesMoved<OneSide> ([this] (int side) { return gainMoved (side); })))
        return;

    if (type == peak)
    {
        if (target == nullptr) [[unlikely]]
            designPeakNow (reshaped);
        else
            queuePeakJob (*target, reshaped);
        return;
    }

    // The low- and high-pass designs take no gain.
    if (! reshaped)
        return;
    auto& out = target != nullptr ? target->plan.coefficientsFor (target->firstSection) : stages[0].coefficients;

    designSide (0, out);
    // Sides alike (one frequency set for both) share the design and its tangent.
    const auto& left = sideDesigns[0];
    const auto& right = sideDesigns[1];
    if (OneSide || (sameBits (left.frequency, right.frequency) && sameBits (left.q, right.q)))
        out.setSide (1, out.getSide (0));
    else
        designSide (1, out);
}

inline void BandFilter::queuePairJob (const DesignTarget& target) noexcept
{
    auto& job = target.queue.addPair();
    makePairJob (job, &target.queue);
    job.out = &target.plan.coefficientsFor (target.firstSection);
    job.copy = cascaded ? &target.plan.coefficientsFor (target.firstSection + 1) : nullptr;
    sectionsBehind = true;
}

inline void BandFilter::queuePeakJob (const DesignTarget& target, bool reshaped) noexcept
{
    auto& job = target.queue.addPeak();
    makePeakJob (job, reshaped);
    job.out = &target.plan.coefficientsFor (target.firstSection);
}

template <bool OneSide, bool Own>
void BandFilter::glideSpans (const DesignTarget& target, int count, int last) noexcept
{
    jassert (count > 0 && count <= target.queue.room()); // the spans are laid out already
    jassert (Own == (type == ownPeak));
    constexpr int sides = OneSide ? 1 : 2;
    const int step = getGridStep();
    // The ramps step in place; the rest is held in locals, so that the job and plan
    // stores between cannot be taken to move it.
    auto& left = ramps[firstGainRamp];
    auto& right = ramps[firstGainRamp + 1];
    auto moving = movingRamps;
    bool pending = rampPending;
    float designed[2] { sideDesigns[0].gain, sideDesigns[1].gain }; // the gains gainMoved compares
    float g[2] { gain[0], gain[1] };
    bool touched[2] { false, false };
    // Own sections: the clamped gains they last took (those of the gains last designed,
    // once these move).
    double applied[2] { sections[0].getGain(), sections[1].getGain() };
    const BandSubFilter::PairTerms* terms = Own && pairTermsKnown ? &pairTerms : nullptr;
    const int first = target.firstSection;
    const bool copied = Own && cascaded;
    const std::uint32_t writes = (1u << first) | (copied ? 2u << first : 0u);
    CascadePlan::Span* const spans = &target.plan.spanBack (count); // laid out, not yet written
    auto* const pairJobs = target.queue.pairsAhead();
    auto* const peakJobs = target.queue.peaksAhead();
    const double alpha[2] { sideDesigns[0].alpha, sideDesigns[1].alpha };
    const double c2[2] { sideDesigns[0].c2, sideDesigns[1].c2 };
    int jobs = 0;

    for (int i = 0; i < count; ++i)
    {
        g[0] = left.getCurrentValue();
        g[1] = right.getCurrentValue();
        bool moved = false;
        for (int s = 0; s < sides; ++s)
        {
            if (g[s] == designed[s])
                continue;
            designed[s] = g[s];
            touched[s] = true;
            if constexpr (Own)
            {
                const double gn = juce::jlimit (0.01, 5.0, (double) g[s]);
                if (gn == applied[s])
                    continue;
                applied[s] = gn;
            }
            moved = true;
        }

        if (moved)
        {
            auto& span = spans[i];
            span.written |= writes;
            if constexpr (Own)
            {
                auto& job = pairJobs[jobs++];
                if (terms == nullptr) [[unlikely]]
                {
                    // After a reshape without a design: the terms from the sections.
                    for (int s = 0; s < sides; ++s)
                        if (touched[s])
                            sections[(size_t) s].applyGain (designed[s]);
                    makePairJob (job, &target.queue);
                    terms = job.terms;
                }
                job.G[0] = applied[0];
                job.G[1] = applied[1];
                job.terms = terms;
                job.out = &span.coefficients[first];
                job.copy = copied ? &span.coefficients[first + 1] : nullptr;
            }
            else
            {
                auto& job = peakJobs[jobs++];
                for (int s = 0; s < 2; ++s)
                {
                    job.gain[s] = designed[s];
                    job.alpha[s] = alpha[s];
                    job.c2[s] = c2[s];
                }
                job.out = &span.coefficients[first];
            }
        }

        // The gliding gain ramps step by the span, as advanceRamps steps them.
        pending = pending & (moving != 0);
        const int n = i + 1 < count ? step : last;
        if ((moving & (1u << firstGainRamp)) != 0 && (left.skip (n), ! left.isSmoothing()))
            moving &= ~(1u << firstGainRamp);
        if ((moving & (2u << firstGainRamp)) != 0 && (right.skip (n), ! right.isSmoothing()))
            moving &= ~(2u << firstGainRamp);
    }

    movingRamps = moving;
    rampPending = pending;
    gain[0] = g[0];
    gain[1] = g[1];
    for (int s = 0; s < sides; ++s)
    {
        sideDesigns[(size_t) s].gain = designed[s];
        if (Own && touched[s])
            sections[(size_t) s].applyGain (designed[s]);
    }
    if constexpr (Own)
    {
        target.queue.takePairs (jobs);
        if (jobs > 0)
        {
            sectionsBehind = true;
            noteTermsQueued (target.queue);
        }
    }
    else
        target.queue.takePeaks (jobs);
    coefficientUpdates += count;
    runLeft -= (count - 1) * step + last;
    updateCountdown = step - last;
}

template <bool OneSide>
int BandFilter::layOutGainGlidesOf (BandFilter& first, const DesignTarget& firstTarget, BandFilter* second,
                                    const DesignTarget& secondTarget, int samples, std::uint32_t flushMask) noexcept
{
    // Every span a grid step, the last what is left, as many as the plan and the
    // queue (a job per engine and span at most) hold.
    auto& plan = firstTarget.plan;
    const int step = first.getGridStep();
    const int engines = second != nullptr ? 2 : 1;
    const int wanted = (samples + step - 1) / step;
    const int count = std::min ({ wanted, plan.room(), firstTarget.queue.room() / engines });
    if (count <= 0)
        return 0;
    const int laid = count == wanted ? samples : count * step;
    const int last = laid - (count - 1) * step;
    plan.addSpansAhead (count, step, last, flushMask);
    // Both engines of a band are of one type.
    if (first.type == ownPeak)
    {
        first.glideSpans<OneSide, true> (firstTarget, count, last);
        if (second != nullptr)
            second->glideSpans<OneSide, true> (secondTarget, count, last);
    }
    else
    {
        first.glideSpans<OneSide, false> (firstTarget, count, last);
        if (second != nullptr)
            second->glideSpans<OneSide, false> (secondTarget, count, last);
    }
    return laid;
}

int BandFilter::layOutGainGlides (BandFilter& first, const DesignTarget& firstTarget, BandFilter* second,
                                  const DesignTarget& secondTarget, int samples, std::uint32_t flushMask) noexcept
{
    jassert (second == nullptr
             || (second->oneSide == first.oneSide && second->type == first.type
                 && second->getGridStep() == first.getGridStep()));
    return first.oneSide ? layOutGainGlidesOf<true> (first, firstTarget, second, secondTarget, samples, flushMask)
                         : layOutGainGlidesOf<false> (first, firstTarget, second, secondTarget, samples, flushMask);
}

void BandFilter::designSectionsNow() noexcept
{
    BandSubFilter::PairJob job;
    makePairJob (job, nullptr);
    job.out = &stages[0].coefficients;
    job.copy = &stages[1].coefficients;
    BandSubFilter::designPairs (&job, 1);
    keepSectionDesigns();
}

void BandFilter::designPeakNow (bool reshaped) noexcept
{
    PeakJob job;
    makePeakJob (job, reshaped);
    job.out = &stages[0].coefficients;
    designPeaks (&job, 1);
}

void BandFilter::copySectionDesigns() noexcept
{
    for (int side = 0; side < 2; ++side)
    {
        const auto c = sections[(size_t) side].getCoefficients();
        stages[0].coefficients.setSide (side, c);
        stages[1].coefficients.setSide (side, c);
    }
}

void BandFilter::keepSectionDesigns() noexcept
{
    sectionsBehind = false;
    for (int side = 0; side < 2; ++side)
        sections[(size_t) side].takeDesign (stages[0].coefficients, side);
}

void BandFilter::makePairJob (BandSubFilter::PairJob& job, DesignQueue* queue) noexcept
{
    if (! pairTermsKnown)
    {
        if (termsQueue != nullptr && termsQueue->getRun() == termsQueueRun)
            termsQueue->keepTermsOf (&pairTerms);
        termsQueue = nullptr;
        BandSubFilter::makePairTerms (sections[0], sections[1], pairTerms);
        pairTermsKnown = true;
    }
    job.G[0] = sections[0].getGain();
    job.G[1] = sections[1].getGain();
    job.terms = &pairTerms;
    if (queue != nullptr)
        noteTermsQueued (*queue);
}

void BandFilter::DesignQueue::keepTermsOf (const BandSubFilter::PairTerms* t) noexcept
{
    // An engine's terms change at most once a span (a reshape), so the copies fit.
    jassert (numTerms < maxJobs);
    auto& kept = terms[numTerms < maxJobs ? numTerms++ : maxJobs - 1];
    kept = *t;
    for (int j = 0; j < numPairs; ++j)
        if (pairs[j].terms == t)
            pairs[j].terms = &kept;
}

bool BandFilter::applySection (int side) noexcept
{
    // The section limits a frequency and turns a Q into a bandwidth again only when
    // their inputs moved: the drift glides the gains alone.
    auto& d = sideDesigns[(size_t) side];
    const float f = frequency[side], qs = q[side], gs = gain[side];
    if (f == d.frequency && qs == d.q)
        return applySectionGain (side);
    d.frequency = f;
    d.q = qs;
    d.gain = gs;
    pairTermsKnown = false;
    return sections[(size_t) side].applyParameters (f, qs, gs);
}

bool BandFilter::applySectionGain (int side) noexcept
{
    return gainMoved (side) && sections[(size_t) side].applyGain (gain[side]);
}

bool BandFilter::sideMoved (int side) noexcept
{
    auto& d = sideDesigns[(size_t) side];
    const float f = frequency[side], qs = q[side], gs = gain[side];
    if (f == d.frequency && qs == d.q && gs == d.gain)
        return false;
    d.frequency = f;
    d.q = qs;
    d.gain = gs;
    return true;
}

bool BandFilter::gainMoved (int side) noexcept
{
    auto& d = sideDesigns[(size_t) side];
    const float gs = gain[side];
    if (gs == d.gain)
        return false;
    d.gain = gs;
    return true;
}

void BandFilter::makePeakJob (PeakJob& job, bool reshaped) noexcept
{
    // Without a new frequency or Q the sine and cosine terms are those of the last job.
    constexpr double pi = juce::MathConstants<double>::pi;
    if (reshaped)
        for (auto& d : sideDesigns)
        {
            const double fd = d.frequency, qd = d.q;
            if (fd != d.trigFrequency || qd != d.trigQ)
            {
                const double omega = (2 * pi * juce::jmax (fd, 2.0)) / sampleRate;
                d.alpha = std::sin (omega) / (qd * 2);
                d.c2 = -2 * std::cos (omega);
                d.trigFrequency = fd;
                d.trigQ = qd;
            }
        }
    for (int side = 0; side < 2; ++side)
    {
        const auto& d = sideDesigns[(size_t) side];
        job.gain[side] = d.gain;
        job.alpha[side] = d.alpha;
        job.c2[side] = d.c2;
    }
}

void BandFilter::designPeaks (const PeakJob* jobs, int count) noexcept
{
    BandDesignKernels::chosen().designPeaks (jobs, count);
}

void BandFilter::designSide (int side, BiquadLanes& out) noexcept
{
    // The framework's makeLowPass and makeHighPass, step for step, with the tangent
    // kept while the frequency stays.
    auto& d = sideDesigns[(size_t) side];
    const double fd = d.frequency, qd = d.q;
    if (fd != d.trigFrequency)
    {
        const double t = std::tan (juce::MathConstants<double>::pi * fd / sampleRate);
        d.n = type == lowPass ? 1 / t : t;
        d.trigFrequency = fd;
    }
    const double n = d.n;
    const double nSquared = n * n;
    const double invQ = 1 / qd;
    const double c1 = 1 / (1 + invQ * n + nSquared);
    if (type == lowPass)
        out.setSide (side, { c1, c1 * 2, c1, c1 * 2 * (1 - nSquared), c1 * (1 - invQ * n + nSquared) });
    else
        out.setSide (side, { c1, c1 * -2, c1, c1 * 2 * (nSquared - 1), c1 * (1 - invQ * n + nSquared) });
}

BandFilter::PeakJob& BandFilter::DesignQueue::addPeak() noexcept
{
    // A plan holds at most maxSpans spans and an owner runs two engines; the last
    // slot is reused rather than overrun should that ever change.
    jassert (numPeaks < maxJobs);
    return peaks[numPeaks < maxJobs ? numPeaks++ : maxJobs - 1];
}

BandSubFilter::PairJob& BandFilter::DesignQueue::addPair() noexcept
{
    jassert (numPairs < maxJobs);
    return pairs[numPairs < maxJobs ? numPairs++ : maxJobs - 1];
}

void BandFilter::advanceEveryRamp (int numSamples) noexcept
{
    if ((movingRamps & shapeRamps) != 0)
        shapeMoved = true;
    // A ramp at rest already holds its target, where a skip would leave it.
    for (auto moving = movingRamps; moving != 0; moving &= moving - 1u)
    {
        const int i = __builtin_ctz (moving);
        auto& ramp = ramps[(size_t) i];
        ramp.skip (numSamples);
        if (! ramp.isSmoothing())
            movingRamps &= ~(1u << i);
    }
}

void BandFilter::process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const int channels = (int) block.getNumChannels();
    processChannels (channels > 0 ? block.getChannelPointer (0) : nullptr,
                     channels > 1 ? block.getChannelPointer (1) : nullptr, (int) block.getNumSamples(), channels);
}

void BandFilter::processChannels (double* left, double* right, int total, int channels) noexcept
{
    beginRun (total, channels);
    // At rest the run is one span on the present coefficients: no plan is laid out.
    if (runGridded) [[unlikely]]
        processGridded (left, right, total);
    else if (total > 0)
    {
        StereoBiquad* const order[] { &stages[0], &stages[1] };
        runWholeSpan (order, getNumStages(), left, right, total, runChannels);
        runLeft = 0;
    }
}

void BandFilter::processGridded (double* left, double* right, int total) noexcept
{
    // The same spans, designs and flushes as a plan of this engine alone: the designs
    // do not depend on the samples, so designing each just before its span changes
    // nothing.
    StereoBiquad* const order[] { &stages[0], &stages[1] };
    const int count = getNumStages();
    for (int done = 0; done < total;)
    {
        if (updateCountdown <= 0)
            updateOnGrid (nullptr);
        const int n = juce::jmin (runLeft, updateCountdown);
        const int flushLanes = endSpan (n) ? runChannels : 0;
        runWholeSpan (order, count, left != nullptr ? left + done : nullptr, right != nullptr ? right + done : nullptr,
                      n, flushLanes);
        done += n;
    }
}

void BandFilter::process (juce::AudioBuffer<double>& buffer) noexcept
{
    // Straight to the channels: no block or context to build on the way.
    const int channels = buffer.getNumChannels();
    processChannels (channels > 0 ? buffer.getWritePointer (0) : nullptr,
                     channels > 1 ? buffer.getWritePointer (1) : nullptr, buffer.getNumSamples(), channels);
}
} // namespace t618::dsp
