#pragma once

// The transformer stages' per-sample steps and chunk scratch, shared by the stages
// (dsp/TransformerStages.cpp) and their loops (dsp/TransformerLoops.h); no
// framework header, so the loops' wider builds can use them.

#include "dsp/FastMath.h"

#include <algorithm>
#include <cmath>

namespace t618::dsp::transformer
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
    const double e = fast::expm1 (2.0 * ac);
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
        b1 = -2.0 * cosW * n;             // equal to a1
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

/** The describing function's table read at an estimated tanh input peak, or its 1/U tail. */
inline double describingFromTable (const double* table, double peak) noexcept
{
    const double k = 16.0 * peak;
    const bool inside = (k >= 0.0) & (k < 512.0);
    const double kc = inside ? k : 0.0;
    const int i = (int) kc;
    const double lerp = table[i] + (table[i + 1] - table[i]) * (kc - (double) i);
    const double tail = (32.0 / peak) * table[512];
    return inside ? lerp : tail;
}

/** Samples per chunk of the stages' scratch. */
constexpr int kChunk = 64;

/** Channels a chunk's scratch holds side by side: a stereo pair's recursions run in
    one register's two lanes. */
constexpr int kMaxLanes = 2;

/** Per-chunk scratch of the transformer stages: the recursions (band-pass,
    envelope, bell, DC blocker) run as short sequential loops over it, and the
    pure per-sample maths between them runs in vectorised kernels. The channels of
    a chunk are interleaved (sample i of lane c at lanes i + c), so each store of a
    pair's register is one, and every kernel takes the whole chunk in one call. */
struct Scratch
{
    double w[kMaxLanes * kChunk], env[kMaxLanes * kChunk], amp[kMaxLanes * kChunk], d[kMaxLanes * kChunk],
        weight[kMaxLanes * kChunk], r[kMaxLanes * kChunk];
    double b0[kMaxLanes * kChunk], b1[kMaxLanes * kChunk], b2[kMaxLanes * kChunk], a2[kMaxLanes * kChunk];
};
} // namespace t618::dsp::transformer
