#pragma once

#include "dsp/BiquadPair.h"

namespace t618::dsp
{
/** The terms of a left and a right own-bell design that depend on the centres and
    bandwidths alone, in lanes (0 left, 1 right). */
struct alignas (16) PairTerms
{
    double W[2], dwPi2[2], t0sq[2], t1sq[2], invT0sq[2], invT1sq[2];
};

/** The inputs of the designs of a left and a right own-bell section, and where they go.
    The terms are shared by the jobs of a glide: they stay put until the jobs run. */
struct PairJob
{
    alignas (16) double G[2];
    const PairTerms* terms;
    BiquadLanes* out;
    BiquadLanes* copy; // a second destination, or null
};

/** The inputs of the framework bell's designs of a left and a right side (its gain
    factor, and its sine and cosine terms), and where they go. */
struct PeakJob
{
    alignas (16) double gain[2], alpha[2], c2[2];
    BiquadLanes* out;
};

/** The bands' designs in lanes, as one table per instruction set (dsp/SimdDispatch.h):
    the SSE2 one built with BandSubFilter, the AVX2 one in BandDesignAvx2.cpp, which
    designs two jobs in one register. Every lane takes the same steps, so both give
    the same coefficients bit for bit. */
struct BandDesignKernels
{
    using PairKernel = void (*) (const PairJob* jobs, int count) noexcept;
    using PeakKernel = void (*) (const PeakJob* jobs, int count) noexcept;
    PairKernel designPairs;
    PeakKernel designPeaks;

    static const BandDesignKernels& chosen() noexcept;
};

extern const BandDesignKernels bandDesignKernelsSse2;
extern const BandDesignKernels bandDesignKernelsAvx2;
} // namespace t618::dsp
