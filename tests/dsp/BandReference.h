/*
 * Band turns its shape, gain and frequency into targets for two engines, and its process runs a
 * buffer through them in place, one after the other. Each Engine glides its parameters on ramps
 * and turns their present values into coefficients, either for two JUCE filters or for four
 * Section objects. Setting a frequency or gain on the band only moves ramp targets, so the change
 * is heard once process steps the ramps. A new rate needs prepare first, which sets ramp lengths
 * and frequency limits and clears the filter memories. Ramps, countdowns and the grid position
 * carry over between calls.
 */
#pragma once

// A plain model of an equaliser band and its two filter engines, written out
// step by step from their rules with none of the code under test: per-sample
// direct-form sections, the framework's own peak filters for the lower bands,
// linear ramps stepped once per piece, the coefficient grid and the drift grid.
// Slow and obvious on purpose, so a fast band can be held against it sample by
// sample.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace band_ref
{
constexpr double pi = 3.14159265358979323846;
constexpr double goldenRatio = 1.618033988749895;
// The float nearest 1e-8, widened to double; it is not the same number as the double 1.0e-8.
constexpr double flushThreshold = (double) 1.0e-8f;

inline void flush (double& v)
{
    // The test is negated so that a NaN, which fails both comparisons, is cleared to zero as well.
    if (! (v < -flushThreshold || v > flushThreshold))
        v = 0.0;
}

inline double dbToGain (double db)
{
    return db > -100.0 ? std::pow (10.0, db / 20.0) : 0.0;
}

/** One peaking section with a prescribed gain at Nyquist, for up to two channels. */
struct Section
{
    double sampleRate = 44100, minFrequency = 20, maxFrequency = 20000;
    double frequency = 20, bandwidth = 0.5, gain = 1;
    double omegaScale = 2 * pi / 44100;
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double s1[2] {}, s2[2] {};

    void prepare (double rate)
    {
        sampleRate = rate;
        // At 48 kHz the limits are 1.953125 Hz and about 22588 Hz. The upper one keeps w0 at or
        // below 2 pi / 2.125, about 0.94 pi, so pi * pi - w0 * w0 in design() stays above zero.
        minFrequency = rate / 24576;
        maxFrequency = rate / 2.125;
        omegaScale = 2 * pi / rate;
        s1[0] = s1[1] = s2[0] = s2[1] = 0;
        // Called directly because omegaScale has changed, while the setters skip the design when
        // their own value stays the same.
        design();
    }

    void setFrequency (double hz)
    {
        const double f = std::clamp (hz, minFrequency, maxFrequency);
        if (f != frequency)
        {
            frequency = f;
            design();
        }
    }

    void setQ (double q)
    {
        // The bandwidth is a fraction of the centre frequency and stays within 0.025 to 10: a q of
        // 0.5 gives 2, a q of 100 gives 0.025, and zero or a negative q gives 10 without a
        // division.
        const double bw = q < 0.1 ? 10.0 : 1.0 / std::min (q, 40.0);
        if (bw != bandwidth)
        {
            bandwidth = bw;
            design();
        }
    }

    void setGain (double g)
    {
        const double clamped = std::clamp (g, 0.01, 5.0);
        if (clamped != gain)
        {
            gain = clamped;
            design();
        }
    }

    void design()
    {
        const double G = gain;
        // At a gain of 1 the quotient in H would be 0 / 0, so a gain this close becomes a plain
        // pass-through. What the memories still hold then leaves through run() within two samples.
        if (std::abs (G - 1) < 1e-6)
        {
            b0 = 1;
            b1 = b2 = a1 = a2 = 0;
            return;
        }
        const double w0 = frequency * omegaScale, dw = bandwidth * w0;
        const double GB2 = G, GB = std::sqrt (G), G2 = G * G;
        const double W = std::pow (pi * pi - w0 * w0, 2.0);
        // As GB2 is G, the quotient (G - 1) / (G * G - G) comes to 1 / G. The weights c0 and c1
        // add up to 1, which puts G1 between 1 and G.
        const double H = (GB2 - 1) * dw * dw / (G2 - GB2) * pi * pi;
        const double c1 = H / (W + H), c0 = W / (W + H);
        const double G1 = std::sqrt (c1 * G2 + c0);
        const double t0 = std::tan (w0 / 2), T0 = t0 * t0, W2 = std::sqrt (c0) * T0;
        const double S = std::sqrt (4 * w0 * w0 + dw * dw);
        // The angle is the lower band edge (S - dw) / 2, rewritten so that no two nearly equal
        // numbers are subtracted when the band is wide. With a bandwidth of 1, S is 2.236 * w0 and
        // the edge lies at 0.618 * w0.
        const double t1 = std::tan ((2 * w0 * w0 / (dw + S)) / 2), T1 = t1 * t1;
        const double X = ((G - 1) * W2 - (G2 - 1) * c0 * T0 / (G + G1)) * ((1 + G) * W2 - (G1 + G) * T0) / T0;
        const double Y = ((GB - 1) * W2 - (c0 * (GB2 - 1) + c1 * (GB2 - G2)) * T1 / (G1 + GB))
                         * ((1 + GB) * W2 - (G1 + GB) * T1) / T1;
        const double J = (X - Y) / (GB2 - G2), eps = 1e-12 * (1 + W2);
        // Rounding can push J or G2 * J + X slightly below zero, where the root would be NaN. The
        // small floor also keeps A above zero, and with it a2 below 1.
        const double A = std::max (std::sqrt (std::max (J, 0.0)), eps);
        const double B = std::max (std::sqrt (std::max (G2 * J + X, 0.0)), eps);
        const double D = 1 + W2 + A;
        // These five give a gain of 1 at DC, where both sums come to 4 * W2 / D, and of G1 at
        // Nyquist, where they come to 4 * G1 / D and 4 / D.
        a1 = -2 * (1 - W2) / D;
        a2 = (1 + W2 - A) / D;
        b0 = (G1 + W2 + B) / D;
        b1 = -2 * (G1 - W2) / D;
        b2 = (G1 + W2 - B) / D;
    }

    /** Transposed direct form II on channel 0's memories, then the flush. */
    void run (double* x, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const double y = b0 * x[i] + s1[0];
            s1[0] = b1 * x[i] - a1 * y + s2[0];
            s2[0] = b2 * x[i] - a2 * y;
            x[i] = y;
        }
        // The flush comes once per call, not per sample, so cutting the same signal into other
        // pieces moves the points where small memories are cleared.
        for (int ch = 0; ch < 2; ++ch)
        {
            flush (s1[ch]);
            flush (s2[ch]);
        }
    }
};

/** The stereo engine: type 2 runs the framework's peak filter, type 3 the own sections. */
struct Engine
{
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using Coefficients = juce::dsp::IIR::Coefficients<double>;

    const int type;
    double sampleRate = 44100;
    float frequency[2] { 100, 100 }, q[2] { 0.707f, 0.707f }, gain[2] { 1, 1 };
    bool cascaded = false;
    std::array<Section, 4> sections; // L1, R1, L2, R2
    std::array<Ramp, 6> ramps;       // fL fR qL qR gL gR
    int updateCountdown = 0;
    bool rampPending = false;
    std::array<Coefficients::Ptr, 2> sideCoefficients;
    std::array<juce::dsp::IIR::Filter<double>, 2> sides;

    explicit Engine (int t) : type (t)
    {
        for (size_t s = 0; s < 2; ++s)
        {
            sideCoefficients[s] = new Coefficients (1.0, 0.0, 0.0, 1.0, 0.0, 0.0);
            // The filter shares this reference-counted object, so updateCoefficients() can write
            // new values into it without handing over a new pointer.
            sides[s].coefficients = sideCoefficients[s];
        }
        resetRamps();
    }

    void resetRamps()
    {
        const int length = (int) std::floor (0.02 * sampleRate);
        // These are the values last applied, not the ramps' targets. A reset therefore drops any
        // target still being approached, and Band::prepare() has to run law() afterwards to set it
        // again.
        const float values[6] { frequency[0], frequency[1], q[0], q[1], gain[0], gain[1] };
        for (size_t i = 0; i < 6; ++i)
        {
            ramps[i].reset (length);
            ramps[i].setCurrentAndTargetValue (values[i]);
        }
    }

    void prepare (double rate)
    {
        sampleRate = rate;
        for (auto& s : sections)
            s.prepare (rate);
        resetRamps();
        for (auto& side : sides)
            side.prepare ({ rate, 4096, 1 });
        updateCoefficients();
        for (auto& side : sides)
            side.reset();
        updateCountdown = 0;
        rampPending = false;
    }

    void setPair (size_t first, float left, float right)
    {
        // Zero, a negative number or NaN on the right means that it follows the left.
        if (! (right > 0.0f))
            right = left;
        ramps[first].setTargetValue (left);
        ramps[first + 1].setTargetValue (right);
    }

    void setFrequency (float left, float right) { setPair (0, left > 0.0f ? left : 5.0f, right); }
    void setQ (float left, float right) { setPair (2, left, right); }
    void setGain (float left, float right) { setPair (4, left, right); }

    bool ramping() const
    {
        return std::any_of (ramps.begin(), ramps.end(), [] (const Ramp& r) { return r.isSmoothing(); });
    }

    void updateCoefficients()
    {
        for (size_t s = 0; s < 2; ++s)
        {
            frequency[s] = ramps[s].getCurrentValue();
            q[s] = ramps[2 + s].getCurrentValue();
            gain[s] = ramps[4 + s].getCurrentValue();
            // At 48 kHz this is 22848 Hz, below Nyquist for the JUCE filter. The sections clamp
            // again, a little lower, at rate / 2.125.
            const auto limit = (float) (0.476 * sampleRate);
            if (frequency[s] >= limit)
                frequency[s] = limit;
        }
        if (type == 2)
        {
            for (size_t s = 0; s < 2; ++s)
                *sideCoefficients[s] =
                    juce::dsp::IIR::ArrayCoefficients<double>::makePeakFilter (sampleRate, frequency[s], q[s], gain[s]);
            return;
        }
        // Every section is set on every update, the second pair too, cascaded or not.
        for (size_t pair = 0; pair < 4; pair += 2)
        {
            sections[pair].setFrequency (frequency[0]);
            sections[pair + 1].setFrequency (frequency[1]);
            sections[pair].setQ (q[0]);
            sections[pair + 1].setQ (q[1]);
            sections[pair].setGain (gain[0]);
            sections[pair + 1].setGain (gain[1]);
        }
    }

    void filter (double* const* channels, int numChannels, int start, int n)
    {
        // Channels beyond the second pass through unchanged.
        for (int ch = 0; ch < std::min (numChannels, 2); ++ch)
        {
            double* x = channels[ch] + start;
            if (type == 2)
            {
                juce::dsp::AudioBlock<double> block (&x, 1, (size_t) n);
                sides[(size_t) ch].process (juce::dsp::ProcessContextReplacing<double> (block));
                continue;
            }
            sections[(size_t) ch].run (x, n);
            if (cascaded)
                sections[2 + (size_t) ch].run (x, n);
        }
    }

    void process (double* const* channels, int numChannels, int start, int n)
    {
        const bool moving = ramping();
        if (moving)
            rampPending = true;
        // With settled ramps and the final values applied, the whole stretch runs in one go.
        // Zeroing the countdown makes the next ramp update its coefficients on its first sample.
        if (! moving && ! rampPending)
        {
            filter (channels, numChannels, start, n);
            updateCountdown = 0;
            return;
        }
        for (int done = 0; done < n;)
        {
            if (updateCountdown <= 0)
            {
                updateCoefficients();
                // The pending flag outlives the ramp until one update has read the final values.
                // If a ramp ends 10 samples into a piece of 16, the next update applies the target
                // and clears the flag.
                if (! ramping())
                    rampPending = false;
                updateCountdown = 16;
            }
            // A piece ends at the next update or at the end of the call. A call of 20 samples from
            // a zero countdown runs 16 and then 4, leaving 12 for the next call.
            const int piece = std::min (n - done, updateCountdown);
            filter (channels, numChannels, start + done, piece);
            for (auto& r : ramps)
                r.skip (piece);
            updateCountdown -= piece;
            done += piece;
        }
    }
};

/** The band: its coefficient law, the drift grid, and the two engines. */
struct Band
{
    const int kind;
    Engine bandEngine, dipEngine;
    double sampleRate = 44100, elapsed = 1e12;
    long long position = 0;
    int shape = 2;
    bool dualMono = true;
    float frequency = 10, gainDb = -2;
    // Fractions of the gain for left and right. A new value takes effect at the next law(), run by
    // a setter or by the drift grid.
    float gainDrift[2] {};
    float driftJitter = 0, driftIntervalMs = 46.97f;
    bool driftEnabled = true; // off: the law runs at the setters alone and a call is one piece

    explicit Band (int k) : kind (k), bandEngine (k), dipEngine (k) {}

    void prepare (double rate)
    {
        sampleRate = rate;
        bandEngine.prepare (rate);
        dipEngine.prepare (rate);
        law();
        position = 0;
        // Far beyond any normal interval, so with drift enabled the first process() runs the law
        // at once.
        elapsed = 1e12;
    }

    void setShape (int s)
    {
        shape = s;
        bandEngine.cascaded = dipEngine.cascaded = s != 2;
        law();
    }

    void setFrequency (float hz)
    {
        frequency = hz;
        law();
    }

    void setGainDb (float db)
    {
        gainDb = db;
        law();
    }

    double bellQ() const
    {
        const float g = gainDb;
        // Both lines meet at 0.28 for 0 dB. Going up, +12 dB gives 0.667; going down, -12 dB gives
        // 1.095.
        if (kind == 2)
            return g > 0 ? 0.28 + 0.387 * g / 12.0 : 1.095 + (g + 12.0) / 12.0 * (double) (0.28f - 1.095f);
        double A = std::max (dbToGain (g), 1e-6);
        // A cut is turned into the boost of the same size, so both get the same Q.
        if (A < 1)
            A = 1 / A;
        // The limit of the ratio below as A nears 1, where it would be 0 / 0; it gives a Q of
        // about 0.644.
        double r = 1.553773974030037;
        if (std::abs (A - 1) >= 1e-9)
        {
            const double P = std::pow (A, 0.7071067811865475), P2 = P * P;
            if (P2 - 1 > 0 && A * A - P2 > 0 && A - 1 > 0 && A * A - A > 0)
                r = std::sqrt ((P2 - 1) / (A * A - P2)) / std::sqrt ((A - 1) / (A * A - A));
        }
        return 1 / std::max (r, 1e-6);
    }

    void law()
    {
        const bool contour = shape != 2;
        const float m = shape == 0 ? (kind == 2 ? 1.6f : 0.8f) : shape == 1 ? (kind == 2 ? 2.3f : 1.2f) : 1.0f;
        const float gs = gainDb * m;
        // In the contour shapes the band takes half the gain drift, while the dip takes all of it.
        const float K = contour ? 0.5f : 1.0f;
        const auto Q = (float) bellQ();
        // The dip moves against the band: with kind 2 and shape 0, a gain of 2 dB becomes 3.2 dB
        // in the band and about -2.37 dB in the dip, placed at the band's frequency divided by
        // 1.618.
        const double gBand = dbToGain (gs), gDip = dbToGain (-1.2 * gs / goldenRatio);
        const auto dipFrequency = (float) ((double) frequency / goldenRatio);
        // No frequency or Q drift here, so both sides share them; without dual mono
        // the right side follows the left (-1).
        const auto right = [this] (float v) { return dualMono ? v : -1.0f; };
        bandEngine.setFrequency (frequency, right (frequency));
        dipEngine.setFrequency (dipFrequency, right (dipFrequency));
        bandEngine.setQ (Q, right (Q));
        dipEngine.setQ (Q, right (Q));
        bandEngine.setGain ((float) ((1.0 + K * gainDrift[0]) * gBand),
                            right ((float) ((1.0 + K * gainDrift[1]) * gBand)));
        dipEngine.setGain ((float) ((1.0 + gainDrift[0]) * gDip), right ((float) ((1.0 + gainDrift[1]) * gDip)));
    }

    void process (juce::AudioBuffer<double>& buffer)
    {
        const int total = buffer.getNumSamples();
        const long long step = 16;
        double* const* channels = buffer.getArrayOfWritePointers();
        for (int done = 0; done < total;)
        {
            const double interval = (1.0 + driftJitter) * driftIntervalMs * 0.001 * sampleRate;
            if (driftEnabled && position % step == 0 && elapsed >= interval)
            {
                law();
                elapsed = 0;
            }
            // Rounds the next law up to a multiple of 16 samples. At 48 kHz without jitter the
            // interval is about 2254.56 samples, so the wait is 2255 and the law runs again after
            // 2256.
            const auto wait = (long long) std::ceil (std::max (interval - elapsed, 0.0));
            const long long next = step * (long long) std::ceil ((double) (position + wait) / (double) step) - position;
            // On the grid with an interval of zero or less, next is 0; a piece of 1 keeps the loop
            // moving.
            const int piece = ! driftEnabled ? total - done
                              : next <= 0    ? 1
                                             : (int) std::min ((long long) (total - done), next);

            bandEngine.process (channels, buffer.getNumChannels(), done, piece);
            // In the bell shape the dip engine still receives targets, but its ramps stand still
            // until a contour shape runs it.
            if (shape != 2)
                dipEngine.process (channels, buffer.getNumChannels(), done, piece);
            position += piece;
            elapsed += piece;
            done += piece;
        }
    }
};
} // namespace band_ref
