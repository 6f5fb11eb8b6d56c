#include "dsp/EqBand.h"

#include "dsp/DspCommon.h"
#include "dsp/PageTouch.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::dsp
{
EqBand::EqBand (int bandKind, const juce::String& bandName)
    : kind (bandKind),
      bandEngine (std::make_unique<BandFilter> (bandKind)),
      dipEngine (std::make_unique<BandFilter> (bandKind))
{
    name = bandName;
    layOutCascade();
}

EqBand::~EqBand() = default;

void EqBand::prepare (const juce::dsp::ProcessSpec& newSpec, int shift)
{
    setOversamplingShift (shift);
    prepare (newSpec);
}

void EqBand::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    // The plan and the design queue are laid out by the audio thread alone.
    touchPages (this, sizeof (*this));
    sampleRate = newSpec.sampleRate;
    spec = newSpec;
    bandEngine->prepare (newSpec, oversamplingShift);
    dipEngine->prepare (newSpec, oversamplingShift);
    updateCoefficients();
    lawPending = false;
    position = 0;
    elapsed = 1.0e12;
}

void EqBand::reset() noexcept
{
    // The law first, so the engines settle on every setting, drift factors included.
    updateCoefficients();
    lawPending = false;
    bandEngine->reset();
    dipEngine->reset();
    position = 0;
    elapsed = 1.0e12;
}

void EqBand::setFrequency (float hz) noexcept
{
    frequency = hz;
    updateCoefficients();
}

void EqBand::setGainDb (float db) noexcept
{
    gainDb = db;
    updateCoefficients();
}

void EqBand::setBandOff (bool off) noexcept
{
    bandOff = off;
    requestLawRun();
}

void EqBand::setDualMono (bool dual) noexcept
{
    dualMono = dual;
    requestLawRun();
}

void EqBand::setShape (int newShape) noexcept
{
    shape = newShape;
    const bool twoSections = shape != bell;
    bandEngine->setCascaded (twoSections);
    dipEngine->setCascaded (twoSections);
    layOutCascade();
    updateCoefficients();
}

void EqBand::layOutCascade() noexcept
{
    withDip = shape == contour || shape == contourX2;
    StereoBiquad* order[CascadePlan::maxSections];
    int count = 0;
    for (int s = 0; s < bandEngine->getNumStages(); ++s)
        order[count++] = bandEngine->getStage (s);
    bandStages = (1u << count) - 1u;
    dipTarget.firstSection = count;
    if (withDip)
        for (int s = 0; s < dipEngine->getNumStages(); ++s)
            order[count++] = dipEngine->getStage (s);
    dipStages = ((1u << count) - 1u) & ~bandStages;
    plan.setSections (order, count);
}

double EqBand::bellQ (int bandKind, float g) noexcept
{
    if (bandKind == 2)
    {
        if (g > 0.0f)
            return 0.28 + 0.387 * g / 12.0;
        // The slope is the single-precision difference of the two end values.
        const float slope = 0.28f - 1.095f;
        return 1.095 + (g + 12.0) / 12.0 * (double) slope;
    }

    // The Q that puts the bandwidth edges where the gain is the geometric mean of
    // unity and the peak; the unity-gain limit is used where the ratio degenerates.
    constexpr double unityRatio = 1.553773974030037;
    double A = std::max (dbToGain (g), 1.0e-6);
    if (A < 1.0)
        A = 1.0 / A;

    double r = unityRatio;
    if (std::abs (A - 1.0) >= 1.0e-9)
    {
        const double P2 = juce::square (std::pow (A, 0.7071067811865475));
        const double n1 = P2 - 1.0, d1 = A * A - P2, n2 = A - 1.0, d2 = A * A - A;
        if (n1 > 0.0 && d1 > 0.0 && n2 > 0.0 && d2 > 0.0)
            r = std::sqrt (n1 / d1) / std::sqrt (n2 / d2);
    }
    return 1.0 / std::max (r, 1.0e-6);
}

float EqBand::shapeGainFactor (int bandKind, int s) noexcept
{
    if (s == contour)
        return bandKind == 2 ? 1.6f : 0.8f;
    if (s == contourX2)
        return bandKind == 2 ? 2.3f : 1.2f;
    return 1.0f;
}

float EqBand::driftWeight (int s) noexcept
{
    return s == contour || s == contourX2 ? 0.5f : 1.0f;
}

float EqBand::driveAmountFor (float g) noexcept
{
    float d = std::min (std::abs (g) / 12.0f, 1.0f);
    if (g < 0.0f)
        d *= 0.3f; // cuts drive the band stage far less than boosts
    return d;
}

void EqBand::updateCoefficients() noexcept
{
    takeDrawnDrift();
    ++lawRuns;
    const float g = gainDb;
    driveAmount = driveAmountFor (g);

    const double Q = bellQ (kind, g);
    const float gs = g * shapeGainFactor (kind, shape);
    const float K = driftWeight (shape);
    const double gBand = bandOff ? 1.0 : dbToGain (gs);

    const float fL = frequency * (1.0f + frequencyDrift[0]);
    const float fR = frequency * (1.0f + frequencyDrift[1]);
    const float qL = (float) (Q * (1.0 + qDrift[0]));
    const float qR = (float) (Q * (1.0 + qDrift[1]));

    const float bandGainL = (float) ((1.0 + K * gainDrift[0]) * gBand);
    const float bandGainR = (float) ((1.0 + K * gainDrift[1]) * gBand);

    float dipGainL, dipGainR;
    if (bandOff)
    {
        dipGainL = 1.0f + K * gainDrift[0];
        dipGainR = 1.0f + K * gainDrift[1];
    }
    else
    {
        // The dip takes 1.2/phi of the band's dB gain with the opposite sign.
        const double gDip = dbToGain (-1.2 * gs / goldenRatio);
        dipGainL = (float) ((1.0 + gainDrift[0]) * gDip);
        dipGainR = (float) ((1.0 + gainDrift[1]) * gDip);
    }

    const float dipFL = (float) ((double) fL / goldenRatio);
    const float dipFR = (float) ((double) fR / goldenRatio);

    if (dualMono)
    {
        bandEngine->setFrequency (fL, fR);
        dipEngine->setFrequency (dipFL, dipFR);
        bandEngine->setQ (qL, qR);
        dipEngine->setQ (qL, qR);
        bandEngine->setGain (bandGainL, bandGainR);
        dipEngine->setGain (dipGainL, dipGainR);
    }
    else
    {
        bandEngine->setFrequency (fL, -1.0f);
        dipEngine->setFrequency (dipFL, -1.0f);
        bandEngine->setQ (qL, -1.0f);
        dipEngine->setQ (qL, -1.0f);
        bandEngine->setGain (bandGainL, -1.0f);
        dipEngine->setGain (dipGainL, -1.0f);
    }
}

void EqBand::setDrift (int parameter, float left, float right) noexcept
{
    if (parameter == frequencyDriftIndex)
        setFrequencyDrift (left, right);
    else if (parameter == gainDriftIndex)
        setGainDrift (left, right);
    else if (parameter == qDriftIndex)
        setQDrift (left, right);
}

// Inlined into process(): out of line it costs 170 instructions more a block of
// 1024 samples (callgrind, t618_blockcost).
[[gnu::always_inline]] inline int EqBand::lawRunsAndPiece (int remaining) noexcept
{
    // The grid step is a power of two: its remainders and round-ups are masks, not
    // divisions (several of which would cost more than the rest of the set-up).
    const juce::int64 step = (juce::int64) (16 << oversamplingShift);
    const juce::int64 offGrid = step - 1;
    const double interval = driftInterval();
    const bool onGrid = (position & offGrid) == 0;
    const bool driftDue = elapsed >= interval;

    if (onGrid && (driftDue || lawPending))
    {
        updateCoefficients();
        lawPending = false;
        if (driftDue)
            elapsed = 0.0;
    }

    // Pieces end on grid points, so the law never runs inside a piece.
    const auto wait = (juce::int64) std::ceil (std::max (interval - elapsed, 0.0));
    const juce::int64 target = position + wait;
    juce::int64 next = ((target + offGrid) & ~offGrid) - position;
    if (lawPending)
        next = std::min (next, step - (position & offGrid));
    return next <= 0 ? 1 : (int) std::min ((juce::int64) remaining, next);
}

void EqBand::process (juce::AudioBuffer<double>& buffer) noexcept
{
    auto pass = beginProcess (buffer);
    while (layOutChunk (pass))
        runChunk (pass);
    runChunk (pass);
    endProcess();
}

void EqBand::processPair (EqBand& first, EqBand& second, juce::AudioBuffer<double>& buffer) noexcept
{
    jassert (first.getNumSections() + second.getNumSections() <= CascadePlan::maxSections
             && buffer.getNumChannels() == 1);
    auto a = first.beginProcess (buffer);
    auto b = second.beginProcess (buffer);
    double* const x = a.left;
    // Each band lays out its next chunk once the last is filtered, its designs run at
    // once (as process() runs them just before filtering: nothing in between reads
    // them). Both plans then hold the samples from the same one on, and filter as
    // one cascade as far as both reach.
    bool moreFirst = true, moreSecond = true;
    while (true)
    {
        if (first.plan.isEmpty() && moreFirst)
        {
            moreFirst = first.layOutChunk (a);
            first.designs.run();
        }
        if (second.plan.isEmpty() && moreSecond)
        {
            moreSecond = second.layOutChunk (b);
            second.designs.run();
        }
        if (first.plan.isEmpty() || second.plan.isEmpty())
            break;
        jassert (a.filtered == b.filtered);
        int joined;
        if (first.plan.sameSpans (second.plan)) // the usual case: both on the same grid
            joined = first.plan.runJoinedWith (second.plan, x + a.filtered);
        else
        {
            joined = first.pairedPlan.runJoined (first.plan, second.plan, x + a.filtered);
        }
        a.filtered += joined;
        b.filtered += joined;
    }
    // Both have laid out the whole call: spans one still holds take no samples, but
    // may flush.
    first.plan.run (nullptr, nullptr, 1);
    second.plan.run (nullptr, nullptr, 1);
    first.endProcess();
    second.endProcess();
}

[[gnu::always_inline]] inline EqBand::Pass EqBand::beginProcess (juce::AudioBuffer<double>& buffer) noexcept
{
    const int total = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();

    if (! driftEnabled && lawPending)
    {
        updateCoefficients();
        lawPending = false;
    }

    Pass pass;
    pass.left = channels > 0 ? buffer.getWritePointer (0) : nullptr;
    pass.right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    pass.channels = channels;
    pass.total = total;

    // The whole call is laid out first (every coefficient update, back to back),
    // then filtered span by span. The law may run at a grid point inside the call:
    // its changes go into the plan.
    bandEngine->attachPlan (&bandTarget);
    if (withDip)
        dipEngine->attachPlan (&dipTarget);
    // Most short calls end before the drift can fall due, however long its jitter
    // makes the interval: one piece, without the drift's draws.
    pass.driftFalls = driftEnabled && (lawPending || ! (shortestDriftInterval() - elapsed >= total));
    if (pass.driftFalls)
        takeDrawnDrift();
    return pass;
}

[[gnu::always_inline]] inline bool EqBand::layOutChunk (Pass& pass) noexcept
{
    const int channels = pass.channels;
    while (pass.pieceLeft > 0 || pass.done < pass.total)
    {
        if (pass.pieceLeft == 0)
        {
            int piece = pass.total - pass.done;
            if (pass.driftFalls)
                piece = lawRunsAndPiece (piece);

            // The bell and the dip run as one cascade, split wherever either engine
            // updates its coefficients: the same arithmetic as one engine after the other.
            bandEngine->beginRun (piece, channels);
            if (withDip)
                dipEngine->beginRun (piece, channels);
            pass.piece = pass.pieceLeft = piece;
        }

        // The drift's usual glide: the engines move their gains alone on one grid,
        // so every span is a grid step that both update at and flush after.
        int laid = bandEngine->glidesGainsAtGridPoint() && (! withDip || dipEngine->glidesGainsAtGridPoint())
                       ? BandFilter::layOutGainGlides (*bandEngine, bandTarget, withDip ? dipEngine.get() : nullptr,
                                                       dipTarget, pass.pieceLeft, bandStages | dipStages)
                       : 0;
        if (laid <= 0)
        {
            int n = bandEngine->nextSpan (bandTarget);
            if (withDip)
                n = std::min (n, dipEngine->nextSpan (dipTarget));

            std::uint32_t flush = bandEngine->endSpan (n) ? bandStages : 0u;
            if (withDip && dipEngine->endSpan (n))
                flush |= dipStages;
            plan.addSpan (n, flush);
            laid = n;
        }
        pass.pieceLeft -= laid;
        pass.planned += laid;

        if (pass.pieceLeft == 0)
        {
            position += pass.piece;
            elapsed += pass.piece;
            pass.done += pass.piece;
        }
        if (plan.isFull())
            return true;
    }
    return false;
}

const juce::Array<float>& EqBand::actualStepTable (int bandIndex) noexcept
{
    switch (bandIndex)
    {
        case 0: return kStepActualFreqsLB;
        case 1: return kStepActualFreqsLMB;
        case 2: return kStepActualFreqsHMB;
        default: return kStepActualFreqsHB;
    }
}

float EqBand::snappedFrequency (int bandIndex, float value) noexcept
{
    const auto& table = actualStepTable (bandIndex);
    if (table.isEmpty())
        return value;
    const int i = nearestIndex (table, std::trunc ((double) value));
    return table[juce::jlimit (0, table.size() - 1, i)];
}
} // namespace t618::dsp
