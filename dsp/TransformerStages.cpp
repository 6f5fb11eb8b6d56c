#include "dsp/TransformerStages.h"

#include "dsp/DspCommon.h"
#include "dsp/FastMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kTwoPi = 6.283185307179586476925;
constexpr double kLn10Over40 = 2.302585092994045684 / 40.0; // 10^(x/40) = e^(x ln10 / 40)

/** Smoothstep of the envelope above the threshold, 0..1. */
inline double controlFromEnvelope (double env, double invThreshold) noexcept
{
    // Written with min and max only (a negative F gives 0), so loops over it vectorise.
    const double fc = std::min (std::max (env * invThreshold, 0.0), 1.0);
    return fc * fc * (3.0 - 2.0 * fc);
}

/** tanh(a + bias) - tanh(bias) = tanh(a) (1 - T^2) / (1 + T tanh(a)), T = tanh(bias);
    with tanh(a) = E / (E + 2), E = e^(2a) - 1, that is E (1 - T^2) / (E (1 + T) + 2).
    One division, and no cancelling of two nearly equal tanh values, so a silent
    side chain leaves exactly no residue. */
inline double tanhRise (double a, double biasTanh) noexcept
{
    const double ac = std::min (std::max (a, -20.0), 20.0);
    const double e = t618::fast::expm1 (2.0 * ac);
    return e * (1.0 - biasTanh * biasTanh) / (e * (1.0 + biasTanh) + 2.0);
}

/** Peaking bell at the side chain's centre with amplitude gain A (10^(dB/40)), in TDF-II.
    Its coefficients are rebuilt only when the control value moves, which a held
    envelope (a loud or a silent passage) spares entirely. */
struct Bell
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a2 = 0.0;
    double forControl = 0.0;
    bool valid = false;

    void set (double bellA, double cosW, double alpha) noexcept
    {
        // Over the common denominator A + alpha: one division per rebuild.
        const double inv = 1.0 / (bellA + alpha);
        const double n = bellA * inv;

        const double shaped = (bellA + alpha * bellA * bellA) * inv;
        b0 = bellA == 1.0 ? 1.0 : shaped; // a flat bell passes exactly
        b1 = -2.0 * cosW * n; // equal to a1
        b2 = (1.0 - alpha * bellA) * n;
        a2 = (bellA - alpha) * inv;
    }

    double step (double x, double& z1, double& z2) const noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - b1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

constexpr int kChunk = 64;

/** The pure part of a tremor chunk, given the band-passed signal w and its envelope:
    control d, the output's harmonic weight (1 - d^3/2) mix, and the residue r. */
T618_VECTOR_CLONES
void tremorShape (const double* w, const double* env, int len, double invThreshold, double hmix,
                  double drive, double biasTanh, double offset, double invDrive,
                  double* d, double* weight, double* r) noexcept
{
    for (int i = 0; i < len; ++i)
    {
        const double di = controlFromEnvelope (env[i], invThreshold);
        d[i] = di;
        weight[i] = (1.0 - di * di * di / 2.0) * hmix;
    }

    for (int i = 0; i < len; ++i)
        r[i] = (tanhRise (drive * w[i], biasTanh) + offset) * invDrive - w[i];
}

/** Bell coefficients for every sample of a chunk from its controls (as Bell::set). */
T618_VECTOR_CLONES
void bellCoefficients (const double* d, int len, double gainDb, double depthDb, double cosW, double alpha,
                       double* b0, double* b1, double* b2, double* a2) noexcept
{
    for (int i = 0; i < len; ++i)
    {
        Bell bell;
        bell.set (t618::fast::exp (kLn10Over40 * (gainDb + depthDb * d[i])), cosW, alpha);
        b0[i] = bell.b0;
        b1[i] = bell.b1;
        b2[i] = bell.b2;
        a2[i] = bell.a2;
    }
}
} // namespace

//==============================================================================
void t618::TransformerGeometry::compute (double fs, double f, double floorHz, double q,
                                         double attackSeconds, double releaseSeconds, double thresholdDb) noexcept
{
    f = std::min (std::max (f, floorHz), 0.49 * fs);

    const double w = kTwoPi * f / fs;
    cosW = std::cos (w);
    alpha = std::sin (w) / (2.0 * q);

    const double norm = 1.0 + alpha;
    b0 = alpha / norm;
    b1 = 0.0;
    b2 = -alpha / norm;
    a1 = -2.0 * cosW / norm;
    a2 = (1.0 - alpha) / norm;

    attackCoef = std::exp (-1.0 / (std::max (attackSeconds, 1.0e-5) * fs));
    releaseCoef = std::exp (-1.0 / (std::max (releaseSeconds, 1.0e-5) * fs));

    threshold = thresholdDb <= -100.0 ? 1.0e-6 : std::pow (10.0, thresholdDb / 20.0);
    if (threshold <= 1.0e-6)
        threshold = 1.0e-6;

    dcCoef = std::exp (-kTwoPi * 8.0 / fs);
}

//==============================================================================
void TransformerDrive::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    numChannels = std::max (1, (int) spec.numChannels);
    states.assign ((size_t) numChannels, ChannelState {});
    buildTable();
    updateCoefficients();
    stale.store (false);
}

void TransformerDrive::reset() noexcept
{
    std::fill (states.begin(), states.end(), ChannelState {});
}

void TransformerDrive::buildTable()
{
    const double tb = std::tanh (bias);
    table[0] = 1.0 - tb * tb;

    std::array<double, 256> s {};
    for (size_t j = 0; j < s.size(); ++j)
        s[j] = std::sin (((double) j + 0.5) * kTwoPi / 256.0);

    for (int i = 1; i < tableSize; ++i)
    {
        const double a = (double) i * 32.0 / 512.0;
        double sum = 0.0;
        for (const double sj : s)
            sum += (std::tanh (a * sj + bias) - tb) * sj;
        table[(size_t) i] = (2.0 / 256.0) * sum / a;
    }
}

void TransformerDrive::updateCoefficients() noexcept
{
    geometry.compute (sampleRate, centreHz, 20.0, q, attackSeconds, releaseSeconds, thresholdDb);
    ampCoef = std::exp (-1.0 / (0.01 * sampleRate));
    tanhBias = std::tanh (bias);
}

double TransformerDrive::describingGain (double peak) const noexcept
{
    const double k = 16.0 * peak;
    if (k >= 0.0 && k < 512.0)
    {
        const auto i = (size_t) k;
        return table[i] + (table[i + 1] - table[i]) * (k - (double) i);
    }
    return (32.0 / peak) * table[512];
}

void TransformerDrive::process (juce::AudioBuffer<double>& buffer) noexcept
{
    if (stale.exchange (false))
        updateCoefficients();

    const auto& g = geometry;
    const int channels = std::min (buffer.getNumChannels(), (int) states.size());
    const int n = buffer.getNumSamples();
    const double halfPiDrive = drive * juce::MathConstants<double>::halfPi;
    const double invDrive = 1.0 / drive, invThreshold = 1.0 / g.threshold;

    for (int c = 0; c < channels; ++c)
    {
        auto st = states[(size_t) c];
        double* x = buffer.getWritePointer (c);
        Bell bell;

        for (int i = 0; i < n; ++i)
        {
            const double in = x[i];

            const double w = g.b0 * in + st.s1;
            st.s1 = g.b1 * in - g.a1 * w + st.s2;
            st.s2 = g.b2 * in - g.a2 * w;

            const double aw = std::abs (w);
            const double coef = aw > st.env ? g.attackCoef : g.releaseCoef;
            st.env = st.env * coef + (1.0 - coef) * aw;
            const double d = controlFromEnvelope (st.env, invThreshold);

            if (! bell.valid || d != bell.forControl)
            {
                bell.set (t618::fast::exp (kLn10Over40 * (bellRangeDb * d + bellOffsetDb)), g.cosW, g.alpha);
                bell.forControl = d;
                bell.valid = true;
            }
            const double y = bell.step (in, st.z1, st.z2);

            st.amp = ampCoef * st.amp + (1.0 - ampCoef) * aw;
            const double gain = describingGain (halfPiDrive * st.amp);

            const double rise = tanhRise (drive * w, tanhBias);
            const double r = rise * invDrive - gain * w;

            st.hp = g.dcCoef * st.hp + r - st.prevResidue;
            st.prevResidue = r;

            x[i] = y + (1.0 - d * d * d / 2.0) * mix * st.hp;
        }

        states[(size_t) c] = st;
    }
}

//==============================================================================
TremorStage::TremorStage()
{
    centreHz.setCurrentAndTargetValue (7.83);
    bellGainDb.setCurrentAndTargetValue (0.0);
    bellDepthDb.setCurrentAndTargetValue (0.0);
    harmonicMix.setCurrentAndTargetValue (0.0);
}

void TremorStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    numChannels = std::max (1, (int) spec.numChannels);
    states.assign ((size_t) numChannels, ChannelState {});

    const int len = t618::rampLengthSamples (rampSeconds, sampleRate);
    for (auto* ramp : { &centreHz, &bellGainDb, &bellDepthDb, &harmonicMix })
        ramp->reset (len); // also ends the ramp at its target

    centreCache = -1.0;
    stale.store (true);
    updateCoefficients();
    stale.store (false);
}

void TremorStage::snapRamps() noexcept
{
    for (auto* ramp : { &centreHz, &bellGainDb, &bellDepthDb, &harmonicMix })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
}

void TremorStage::updateCoefficients() noexcept
{
    const double f = centreHz.getCurrentValue();
    geometry.compute (sampleRate, f, 2.0, q, attackSeconds, releaseSeconds, thresholdDb);
    centreCache = f;
    liveBiasTanh = std::tanh (bias);
}

void TremorStage::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const int n = buffer.getNumSamples();

    // The block runs on the ramps' values at its end.
    for (auto* ramp : { &centreHz, &bellGainDb, &bellDepthDb, &harmonicMix })
        ramp->skip (n);

    if (stale.exchange (false) || std::abs (centreHz.getCurrentValue() - centreCache) > 1.0e-6)
        updateCoefficients();

    const auto& g = geometry;
    const double gainDb = bellGainDb.getCurrentValue();
    const double depthDb = bellDepthDb.getCurrentValue();
    const double hmix = harmonicMix.getCurrentValue();
    const double offset = liveBiasTanh - tanhBias; // 0 while bias keeps its fixed value
    const int channels = std::min (buffer.getNumChannels(), (int) states.size());
    const double invDrive = 1.0 / drive, invThreshold = 1.0 / g.threshold;

    // A bell whose depth is 0 has the same gain for every control value.
    const bool fixedBell = depthDb == 0.0;
    Bell fixed;
    fixed.set (t618::fast::exp (kLn10Over40 * gainDb), g.cosW, g.alpha);

    // Recursions (band-pass, envelope, bell, DC blocker) run as short sequential
    // loops; the pure per-sample maths between them runs in vectorised kernels.
    double w[kChunk], env[kChunk], d[kChunk], weight[kChunk], r[kChunk];
    double cb0[kChunk], cb1[kChunk], cb2[kChunk], ca2[kChunk];

    for (int c = 0; c < channels; ++c)
    {
        auto st = states[(size_t) c];
        double* xc = buffer.getWritePointer (c);

        for (int start = 0; start < n; start += kChunk)
        {
            const int len = std::min (kChunk, n - start);
            double* x = xc + start;

            {
                const double b0 = g.b0, b1 = g.b1, b2 = g.b2, a1 = g.a1, a2 = g.a2;
                const double att = g.attackCoef, rel = g.releaseCoef;
                double s1 = st.s1, s2 = st.s2, e = st.env;

                for (int i = 0; i < len; ++i)
                {
                    const double in = x[i];
                    const double wi = b0 * in + s1;
                    s1 = b1 * in - a1 * wi + s2;
                    s2 = b2 * in - a2 * wi;

                    const double aw = std::abs (wi);
                    const double coef = aw > e ? att : rel;
                    e = e * coef + (1.0 - coef) * aw;
                    w[i] = wi;
                    env[i] = e;
                }

                st.s1 = s1;
                st.s2 = s2;
                st.env = e;
            }

            tremorShape (w, env, len, invThreshold, hmix, drive, liveBiasTanh, offset, invDrive, d, weight, r);

            double z1 = st.z1, z2 = st.z2, hp = st.hp, prev = st.prevResidue;
            const double dcCoef = g.dcCoef;

            if (fixedBell)
            {
                for (int i = 0; i < len; ++i)
                {
                    const double y = fixed.step (x[i], z1, z2);
                    hp = dcCoef * hp + r[i] - prev;
                    prev = r[i];
                    x[i] = y + weight[i] * hp;
                }
            }
            else
            {
                bellCoefficients (d, len, gainDb, depthDb, g.cosW, g.alpha, cb0, cb1, cb2, ca2);

                for (int i = 0; i < len; ++i)
                {
                    const double in = x[i];
                    const double y = cb0[i] * in + z1;
                    z1 = cb1[i] * in - cb1[i] * y + z2;
                    z2 = cb2[i] * in - ca2[i] * y;
                    hp = dcCoef * hp + r[i] - prev;
                    prev = r[i];
                    x[i] = y + weight[i] * hp;
                }
            }

            st.z1 = z1;
            st.z2 = z2;
            st.hp = hp;
            st.prevResidue = prev;
        }

        states[(size_t) c] = st;
    }
}
