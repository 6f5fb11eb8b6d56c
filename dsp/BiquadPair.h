#pragma once

namespace t618::dsp
{
/** Coefficients and state of one transposed direct form II biquad. */
struct BiquadRun
{
    double b0, b1, b2, a1, a2;
    double z1, z2;
};

/** One biquad over a buffer, in place. */
inline void biquadRun (BiquadRun& f, double* x, int n) noexcept
{
    const double b0 = f.b0, b1 = f.b1, b2 = f.b2, a1 = f.a1, a2 = f.a2;
    double z1 = f.z1, z2 = f.z2;

    for (int i = 0; i < n; ++i)
    {
        const double in = x[i];
        const double y = b0 * in + z1;
        z1 = b1 * in - a1 * y + z2;
        z2 = b2 * in - a2 * y;
        x[i] = y;
    }

    f.z1 = z1;
    f.z2 = z2;
}

/** Two independent biquads, each over its own buffer, in one loop. A single
    recursion is bound by its latency; two of them overlap, so a stereo pair
    costs little more than one channel. Each side rounds exactly as it would alone. */
inline void biquadPair (BiquadRun& l, double* xl, BiquadRun& r, double* xr, int n) noexcept
{
    const double lb0 = l.b0, lb1 = l.b1, lb2 = l.b2, la1 = l.a1, la2 = l.a2;
    const double rb0 = r.b0, rb1 = r.b1, rb2 = r.b2, ra1 = r.a1, ra2 = r.a2;
    double lz1 = l.z1, lz2 = l.z2, rz1 = r.z1, rz2 = r.z2;

    for (int i = 0; i < n; ++i)
    {
        const double inL = xl[i], inR = xr[i];
        const double yL = lb0 * inL + lz1;
        const double yR = rb0 * inR + rz1;
        lz1 = lb1 * inL - la1 * yL + lz2;
        rz1 = rb1 * inR - ra1 * yR + rz2;
        lz2 = lb2 * inL - la2 * yL;
        rz2 = rb2 * inR - ra2 * yR;
        xl[i] = yL;
        xr[i] = yR;
    }

    l.z1 = lz1;
    l.z2 = lz2;
    r.z1 = rz1;
    r.z2 = rz2;
}
} // namespace t618::dsp
