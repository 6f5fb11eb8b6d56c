#pragma once

// Straight-from-the-formula models of the colour stages, written for clarity
// with library maths in double precision; the tests compare the optimised
// stages against them.

#include <algorithm>
#include <cmath>
#include <vector>

namespace colour_ref
{
constexpr double pi = 3.14159265358979323846;

inline double cubicShape (double u)
{
    double a = std::clamp (u, -1.0, 1.0);
    for (int i = 0; i < 3; ++i)
        a = 1.5 * a - 0.5 * a * a * a;
    return a * 0.6309574;
}

inline double foldShape (double u)
{
    const double b = std::sin (u);
    const double c = std::sin (std::pow (b, 8.0) + b - 0.1);
    const double e1 = std::sin (std::pow (c, 4.0) + c - 0.1);
    return e1 * e1 + e1 - 0.1;
}

/** The sine of a float as the float nearest it: the library's double sine, rounded once. */
inline float sineToFloat (float x)
{
    return (float) std::sin ((double) x);
}

/** The fold as it is defined, in single precision: every sine is the float nearest
    the sine of a float argument, every power a chain of float squares. */
inline float foldShapeFloat (float u)
{
    const float b = sineToFloat (u);
    const float b2 = b * b, b4 = b2 * b2;
    const float c = sineToFloat (b4 * b4 + b - 0.1f);
    const float c2 = c * c;
    const float e1 = sineToFloat (c2 * c2 + c - 0.1f);
    return e1 * e1 + e1 - 0.1f;
}

/** One saturation unit at a constant drive d (already clamped), with tracker coefficient a. */
struct Unit
{
    bool fold = false;
    double d = 0.0;
    double a = 1.0;
    double m = (double) -0.2590427f;

    double process (double x)
    {
        const double u = d * x;
        double y;
        if (fold)
        {
            const double e = foldShape (u);
            m = (1.0 - a) * e + a * m;
            y = (e - m) * 1.5848932;
        }
        else
        {
            y = cubicShape (u);
        }
        return (1.0 - d) * x + y;
    }
};

inline double trackerCoefficient (double cutoffHz, double contextRate)
{
    return std::exp (-2.0 * pi * cutoffHz / contextRate);
}

/** The transformer per-sample law, shared by both stages; 'tremor' selects the
    raw residue and the ramped bell gains. */
struct Transformer
{
    // settings
    double fs = 48000.0, centre = 180.0, floorHz = 20.0, q = 0.7;
    double attack = 0.2, release = 0.25, thresholdDb = -33.0, drive = 4.0, bias = 0.15;
    double bellOffsetDb = 0.3, bellRangeDb = 0.55, mix = 1.0; // drive stage
    double bellGainDb = 0.0, bellDepthDb = 0.0;               // tremor stage
    bool tremor = false;

    // derived
    double b0, b2, a1, a2, cosW, alpha, att, rel, thr, dc, ampCoef;
    std::vector<double> table;

    // state
    double s1 = 0, s2 = 0, env = 0, z1 = 0, z2 = 0, prev = 0, hp = 0, amp = 0;

    void setup()
    {
        setGeometry();
        buildTable();
    }

    /** The band-pass, bell geometry and time constants for the present centre; the state stays. */
    void setGeometry()
    {
        const double f = std::min (std::max (centre, floorHz), 0.49 * fs);
        const double w = 2.0 * pi * f / fs;
        cosW = std::cos (w);
        alpha = std::sin (w) / (2.0 * q);
        b0 = alpha / (1.0 + alpha);
        b2 = -alpha / (1.0 + alpha);
        a1 = -2.0 * cosW / (1.0 + alpha);
        a2 = (1.0 - alpha) / (1.0 + alpha);
        att = std::exp (-1.0 / (std::max (attack, 1e-5) * fs));
        rel = std::exp (-1.0 / (std::max (release, 1e-5) * fs));
        thr = thresholdDb <= -100.0 ? 1e-6 : std::max (std::pow (10.0, thresholdDb / 20.0), 1e-6);
        dc = std::exp (-2.0 * pi * 8.0 / fs);
        ampCoef = std::exp (-1.0 / (0.01 * fs));
    }

    void buildTable()
    {
        table.assign (513, 0.0);
        table[0] = 1.0 - std::tanh (bias) * std::tanh (bias);
        for (int i = 1; i <= 512; ++i)
        {
            const double A = i * 32.0 / 512.0;
            double sum = 0.0;
            for (int j = 0; j < 256; ++j)
            {
                const double s = std::sin ((j + 0.5) * 2.0 * pi / 256.0);
                sum += (std::tanh (A * s + bias) - std::tanh (bias)) * s;
            }
            table[(size_t) i] = (2.0 / 256.0) * sum / A;
        }
    }

    double control() const
    {
        const double F = env / thr;
        if (F < 0.0)
            return 0.0;
        const double Fp = std::min (F, 1.0);
        return Fp * Fp * (3.0 - 2.0 * Fp);
    }

    double process (double x)
    {
        const double w = b0 * x + s1;
        s1 = -a1 * w + s2;
        s2 = b2 * x - a2 * w;

        const double D = std::abs (w) > env ? att : rel;
        env = env * D + (1.0 - D) * std::abs (w);
        const double d = control();

        const double A = tremor ? std::pow (10.0, (bellGainDb + bellDepthDb * d) / 40.0)
                                : std::pow (10.0, (bellRangeDb * d + bellOffsetDb) / 40.0);
        const double N = 1.0 / (1.0 + alpha / A);
        const double bb0 = (1.0 + alpha * A) * N, bb1 = -2.0 * cosW * N, bb2 = (1.0 - alpha * A) * N;
        const double aa2 = (1.0 - alpha / A) * N;
        const double y = bb0 * x + z1;
        z1 = bb1 * x - bb1 * y + z2;
        z2 = bb2 * x - aa2 * y;

        const double h = std::tanh (drive * w + bias);
        double r;
        if (tremor)
        {
            r = (h - 0.14888503362331798) / drive - w;
        }
        else
        {
            amp = ampCoef * amp + (1.0 - ampCoef) * std::abs (w);
            const double U = drive * amp * pi / 2.0;
            const double k = 16.0 * U;
            double g;
            if (k >= 0.0 && k < 512.0)
            {
                const auto i = (size_t) std::floor (k);
                g = table[i] + (table[i + 1] - table[i]) * (k - std::floor (k));
            }
            else
            {
                g = (32.0 / U) * table[512];
            }
            r = (h - std::tanh (bias)) / drive - g * w;
        }

        hp = dc * hp + r - prev;
        prev = r;
        return y + (1.0 - d * d * d / 2.0) * mix * hp;
    }
};
} // namespace colour_ref
