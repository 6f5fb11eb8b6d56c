/*
 * Turns band settings into curves by passing a unit sample through a model of each band and taking
 * the spectrum of what comes out. prepare has to run first: it readies the models, the transform
 * and the frequency table, and update does nothing before it. update copies the fields of a
 * changed row into the cache, renderBand tunes that row's model from the cache, and measureBand
 * fills the row. gainAt then reads the finished rows. The buffers and the transform are shared by
 * all rows, which are measured one after another.
 */
#include "display/BandResponse.h"

#include <juce_dsp/juce_dsp.h>

#include "dsp/DriftingSvf.h"
#include "dsp/EqBand.h"
#include "dsp/SteppedFilter.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::gui
{
namespace
{
constexpr double highRateThreshold = 176400.0, doubleRateThreshold = 88200.0;
constexpr int highRateOrder = 15, doubleRateOrder = 14;
constexpr float lowestBandFrequency = 5.0f;
// Plot copies keep the band frequencies a little under Nyquist, where the band law still holds.
constexpr double bandFrequencyRatio = 0.47;
constexpr float silenceDb = -100.0f, smallestShelfFactor = 0.001f;
constexpr double smallestMagnitude = 1.0e-6;
// The kinds the chain gives its bands: LB and LMB one law, HMB and HB the other.
constexpr int bandKinds[band::numPeaking] { 2, 2, 3, 3 };
const char* const bandNames[band::numPeaking] { "plotLB", "plotLMB", "plotHMB", "plotHB" };

// The transform doubles in length when the rate doubles, which keeps the bins equally wide: 44100
// / 8192, 88200 / 16384 and 176400 / 32768 all give 5.38 Hz.
int fftOrderFor (double rate) noexcept
{
    if (rate >= highRateThreshold)
        return highRateOrder;
    if (rate >= doubleRateThreshold)
        return doubleRateOrder;
    return 13;
}
} // namespace

// prepare unpacks these members by position in a structured binding, so their order here has to
// match the names there.
struct BandResponse::Models
{
    std::array<std::unique_ptr<dsp::EqBand>, band::numPeaking> bands;
    dsp::DriftingSvf lowShelf { "plotLS" }, highShelf { "plotHS" };
    dsp::SteppedFilter highPass { dsp::SteppedFilter::Kind::highPass };
    dsp::SteppedFilter lowPass { dsp::SteppedFilter::Kind::lowPass };
};

// The raw value stands for an amplitude factor of 2 * raw + 1: 0 gives 1 and 0 dB, 1 gives 3 and
// 9.54 dB. At -0.5 the factor would be 0, so it is held at 0.001, which is -60 dB; only NaN gives
// -100.
float shelfGainToDb (float rawGain) noexcept
{
    if (std::isnan (rawGain))
        return silenceDb;
    const float db = 20.0f * std::log10 (std::max (smallestShelfFactor, 2.0f * rawGain + 1.0f));
    return std::max (silenceDb, db);
}

// Undoes shelfGainToDb: 6 dB is a factor of 1.995, so a raw value of 0.498. The negated comparison
// sends NaN to -0.5 as well. The lowest end does not come back exactly: -60 dB gives -0.4995.
float shelfDbToGain (float db) noexcept
{
    if (! (db > silenceDb))
        return -0.5f;
    return (std::pow (10.0f, 0.05f * db) - 1.0f) * 0.5f;
}

// Until prepare fills the table every frequency is 100 Hz and every row 0 dB, so gainAt finds no
// span to interpolate over and answers 0.
BandResponse::BandResponse()
    : frequencies ((size_t) numPoints, 100.0f),
      fft (std::make_unique<juce::dsp::FFT> (defaultFftOrder)),
      models (std::make_unique<Models>())
{
    for (auto& row : rows)
        row.assign ((size_t) numPoints, 0.0f);
    for (int b = 0; b < band::numPeaking; ++b)
        models->bands[(size_t) b] = std::make_unique<dsp::EqBand> (bandKinds[b], bandNames[b]);
}

// Defined here, where Models and the FFT are complete types, as the unique_ptr members need to
// delete them.
BandResponse::~BandResponse() = default;

void BandResponse::prepare (double rate)
{
    // Written as a negation so that a NaN rate is turned away as well.
    if (! (rate > 0.0))
        return;

    sampleRate = rate;
    const int order = fftOrderFor (rate);
    if ((1 << order) != fftSize || fft == nullptr)
    {
        fftSize = 1 << order;
        fft = std::make_unique<juce::dsp::FFT> (order);
    }

    // measureBand passes a whole transform length through a model in one call, so that is the
    // block size announced.
    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) fftSize, 1 };
    auto& [bands, lowShelf, highShelf, highPass, lowPass] = *models;
    for (auto& band : bands)
    {
        band->prepare (spec, 0);
        // Deterministic and mono: no drift, no channel split, no glides, never flat.
        band->setDualMono (false);
        band->setDriftEnabled (false);
        band->setBandOff (false);
        for (auto* engine : { &band->getBandEngine(), &band->getDipEngine() })
            engine->setSmoothingEnabled (false);
    }

    lowShelf.setMode (dsp::DriftingSvf::lowShelf);
    highShelf.setMode (dsp::DriftingSvf::highShelf);
    for (auto* shelf : { &lowShelf, &highShelf })
    {
        shelf->prepare (spec);
        shelf->setDriftDepth (0.0);
        shelf->setGainRampEnabled (false);
    }

    highPass.prepare (spec);
    lowPass.prepare (spec);

    testBuffer.setSize (1, fftSize);
    testBuffer.clear();
    workBuffer.assign ((size_t) (2 * fftSize), 0.0f);

    // Equal steps in log10 from 1, which is 10 Hz, to half the rate: at 48000 Hz entry 0 is 10,
    // entry 255 is 24000, and each lies about 3.1 % above the one before.
    const double top = std::log10 (0.5 * rate);
    for (int i = 0; i < numPoints; ++i)
        frequencies[(size_t) i] = (float) std::pow (10.0, 1.0 + i * (top - 1.0) / (numPoints - 1));

    prepared = true;
    // Curves measured at the old rate no longer fit, so the next update measures every row even if
    // no setting changed.
    rendered.fill (false);
    ++tableVersion;
}

bool BandResponse::rowChanged (int row, const Snapshot& s) const noexcept
{
    // Exact comparisons: a NaN never equals, so such a row is measured on every update.
    if (row < band::numPeaking)
        return s.frequency[(size_t) row] != cached.frequency[(size_t) row]
               || s.gain[(size_t) row] != cached.gain[(size_t) row]
               || s.shape[(size_t) row] != cached.shape[(size_t) row];
    switch (row)
    {
        case band::highPass: return s.highPassIndex != cached.highPassIndex;
        case band::lowPass: return s.lowPassIndex != cached.lowPassIndex;
        case band::lowShelf:
            return s.lowShelfFrequency != cached.lowShelfFrequency || s.lowShelfGain != cached.lowShelfGain;
        default: return s.highShelfFrequency != cached.highShelfFrequency || s.highShelfGain != cached.highShelfGain;
    }
}

void BandResponse::copyRowFields (int row, const Snapshot& s) noexcept
{
    if (row < band::numPeaking)
    {
        cached.frequency[(size_t) row] = s.frequency[(size_t) row];
        cached.gain[(size_t) row] = s.gain[(size_t) row];
        cached.shape[(size_t) row] = s.shape[(size_t) row];
        return;
    }
    switch (row)
    {
        case band::highPass: cached.highPassIndex = s.highPassIndex; break;
        case band::lowPass: cached.lowPassIndex = s.lowPassIndex; break;
        case band::lowShelf:
            cached.lowShelfFrequency = s.lowShelfFrequency;
            cached.lowShelfGain = s.lowShelfGain;
            break;
        default:
            cached.highShelfFrequency = s.highShelfFrequency;
            cached.highShelfGain = s.highShelfGain;
            break;
    }
}

bool BandResponse::update (const Snapshot& snapshot)
{
    if (! prepared)
        return false;

    bool any = false;
    for (int row = 0; row < band::count; ++row)
    {
        if (rendered[(size_t) row] && ! rowChanged (row, snapshot))
            continue;
        copyRowFields (row, snapshot);
        renderBand (row);
        rendered[(size_t) row] = true;
        ++rowVersions[(size_t) row];
        any = true;
    }
    return any;
}

// At 44100 Hz the result lies between 5 and 20727 Hz. NaN fails both comparisons and comes out as
// the upper limit.
float BandResponse::limitFrequency (float hz) const noexcept
{
    if (hz < lowestBandFrequency)
        return lowestBandFrequency;
    return std::min ((float) (bandFrequencyRatio * sampleRate), hz);
}

void BandResponse::fillFlat (int row)
{
    std::fill (rows[(size_t) row].begin(), rows[(size_t) row].end(), 0.0f);
}

void BandResponse::renderBand (int row)
{
    if (row < 0 || row >= band::count)
        return;

    if (row < band::numPeaking)
    {
        auto& band = *models->bands[(size_t) row];
        band.setShape (juce::jlimit (0, 2, cached.shape[(size_t) row]));
        band.setFrequency (limitFrequency (cached.frequency[(size_t) row]));
        band.setGainDb (cached.gain[(size_t) row]);
        measureBand (row, [&band] (juce::AudioBuffer<double>& b) { band.process (b); });
        return;
    }

    if (row == band::highPass)
    {
        int index = cached.highPassIndex;
        if (index >= 0)
            index = std::min (index, kHpfStepFreqs.size() - 1);
        if (index <= 0)
        {
            fillFlat (row);
            return;
        }
        models->highPass.setTuning (kHpfStepFreqs[index], kHpfStepResonances[index]);
        models->highPass.reset();
        measureBand (row, [this] (juce::AudioBuffer<double>& b) { models->highPass.process (b); });
        return;
    }

    if (row == band::lowPass)
    {
        // The flat entry is the last one here, but the first for the high pass. An index past the
        // end therefore draws flat, while a negative one takes entry 0.
        const int last = kLpfStepFreqs.size() - 1;
        const int index = juce::jlimit (0, last, cached.lowPassIndex);
        if (index == last)
        {
            fillFlat (row);
            return;
        }
        // A step above the limit is measured at 0.47 of the rate, 20727 Hz at 44100, with its
        // resonance unchanged.
        models->lowPass.setTuning (std::min (bandFrequencyRatio * sampleRate, (double) kLpfStepFreqs[index]),
                                   kLpfStepResonances[index]);
        models->lowPass.reset();
        measureBand (row, [this] (juce::AudioBuffer<double>& b) { models->lowPass.process (b); });
        return;
    }

    const bool low = row == band::lowShelf;
    auto& shelf = low ? models->lowShelf : models->highShelf;
    shelf.setCutoff ((double) limitFrequency (low ? cached.lowShelfFrequency : cached.highShelfFrequency));
    // The chain hands the shelf its gain parameter's raw value.
    shelf.setGain ((double) (low ? cached.lowShelfGain : cached.highShelfGain));
    shelf.reset();
    measureBand (row, [&shelf] (juce::AudioBuffer<double>& b) { shelf.processBlock (b); });
}

// The spectrum of a model's answer to a unit sample is its frequency response, so one transform
// gives the whole curve. The runner has to work in place, since the answer is read from the same
// buffer.
void BandResponse::measureBand (int row, const Runner& runner)
{
    const int n = fftSize, half = n / 2;
    ++measureCount;

    // Silence first settles the model's state, then the unit sample.
    if (! testBuffer.hasBeenCleared())
        testBuffer.clear();
    runner (testBuffer);
    // The output of the first pass is thrown away; only the state it leaves in the model matters.
    testBuffer.clear();
    testBuffer.setSample (0, 0, 1.0);
    runner (testBuffer);

    const double* response = testBuffer.getReadPointer (0);
    // One infinite or NaN sample would spoil every bin of the transform, so such samples count as
    // silence.
    for (int i = 0; i < n; ++i)
        workBuffer[(size_t) i] = std::isfinite (response[i]) ? (float) response[i] : 0.0f;
    std::fill (workBuffer.begin() + n, workBuffer.end(), 0.0f);

    fft->performFrequencyOnlyForwardTransform (workBuffer.data(), true);

    const double binWidth = sampleRate / n;
    auto& out = rows[(size_t) row];
    for (int i = 0; i < numPoints; ++i)
    {
        // At 48000 Hz and 8192 points a bin is 5.86 Hz wide, so 10 Hz lies at 1.71, between bins 1
        // and 2. At half the rate k stops at half - 1 and t reaches 1, which reads the last bin.
        const double b = frequencies[(size_t) i] / binWidth;
        const int k = std::min ((int) b, half - 1);
        const double t = juce::jlimit (0.0, 1.0, b - k);
        const double v0 = workBuffer[(size_t) k], v1 = workBuffer[(size_t) std::min (k + 1, half)];
        // Linear magnitudes are mixed here, not dB. The least magnitude, -120 dB, keeps the
        // logarithm finite before the result is limited to the plot's range.
        const double m = std::max (smallestMagnitude, v0 + (v1 - v0) * t);
        const double db = std::isnan (m) ? floorDb : 20.0 * std::log10 (m);
        out[(size_t) i] = (float) juce::jlimit ((double) floorDb, (double) ceilingDb, db);
    }
}

float BandResponse::gainAt (int row, float frequency) const noexcept
{
    if (row < 0 || row >= band::count || frequencies.size() < 2)
        return 0.0f;

    const double l0 = std::log10 ((double) frequencies.front());
    const double l1 = std::log10 ((double) frequencies.back());
    const auto& r = rows[(size_t) row];
    if (! (l1 > l0))
        return r[0];
    // The place in the table, with a fraction: at 48000 Hz, 1000 Hz gives 2 * 255 / 3.38 = 150.9,
    // so entries 150 and 151 are mixed. Values under 1, and NaN, count as 1 Hz and answer the
    // first entry.
    double p = (std::log10 (std::max (1.0, (double) frequency)) - l0) * (numPoints - 1) / (l1 - l0);
    if (p < 0.0)
        return r[0];
    p = std::min (p, (double) (numPoints - 1));
    const int i = (int) p, j = std::min (i + 1, numPoints - 1);
    return (float) (r[(size_t) i] + (r[(size_t) j] - r[(size_t) i]) * (p - i));
}
} // namespace t618::gui
