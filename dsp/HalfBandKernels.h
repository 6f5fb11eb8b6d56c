#pragma once

namespace t618::dsp
{
/** The half-band oversampler's inner loops, as one table per instruction set
    (dsp/SimdDispatch.h): the SSE2 one built with the oversampler, the AVX2 one in
    HalfBandOversamplerAvx2.cpp. Each runs two channels side by side, one to a lane,
    with the same operations in each lane, so both tables give the same samples. */
struct HalfBandKernels
{
    /** Two channels' samples in and out, and their allpass memories. */
    struct PairPointers
    {
        const double* xa;
        const double* xb;
        double* ya;
        double* yb;
        double* sa; // memories of lane a
        double* sb; // memories of lane b
    };

    /** The same for two fused 2x stages: each stage's coefficients and memories. */
    struct FusedPointers
    {
        const double* xa;
        const double* xb;
        double* ya;
        double* yb;
        const double* coeffs[2]; // first stage, second stage
        double* sa[2];
        double* sb[2];
    };

    /** The down stages' one-sample delays of the delayed path, and the latency-rounding
        allpass (none, passing, or y = x[-1] + alpha (x - y[-1])). */
    struct FusedDownState
    {
        double* delay[2][2]; // [stage][lane]
        double* thiranIn[2];
        double* thiranOut[2];
        double thiranAlpha;
        int thiran; // 0 none, 1 passes, 2 allpass
    };

    using UpKernel = void (*) (const double* coeffs, int direct, int count, const PairPointers&, int n) noexcept;
    using DownKernel = void (*) (const double* coeffs, int direct, int count, const PairPointers&, double& delayA,
                                 double& delayB, int n) noexcept;
    /** Two up stages over n base-rate samples of a pair: 4n samples per lane out. */
    using FusedUpKernel = void (*) (const FusedPointers&, int n) noexcept;
    /** Two down stages over n base-rate samples of a pair, 4n samples per lane in,
        then the latency-rounding allpass. */
    using FusedDownKernel = void (*) (const FusedPointers&, const FusedDownState&, int n) noexcept;

    /** One 2x stage's kernels for a cascade pair of direct and delayed sections. */
    struct Stage
    {
        int direct, delayed; // -1: any counts, from the arguments
        UpKernel up;
        DownKernel down;
    };

    /** Sections of the framework's designs, unrolled; then any counts. */
    static constexpr int kUnrolled = 5;
    Stage unrolled[kUnrolled];
    Stage anyCounts;

    /** The 4x design's two stages fused: 4 + 3 then 3 + 2 sections up, 3 + 3 then 2 + 2 down. */
    static constexpr int kFusedUp[4] { 4, 3, 3, 2 };
    static constexpr int kFusedDown[4] { 3, 3, 2, 2 };
    FusedUpKernel fusedUp;
    FusedDownKernel fusedDown;

    const Stage& forSections (int direct, int delayed) const noexcept
    {
        for (const auto& s : unrolled)
            if (s.direct == direct && s.delayed == delayed)
                return s;
        return anyCounts;
    }

    static const HalfBandKernels& chosen() noexcept;
};

extern const HalfBandKernels halfBandKernelsSse2;
extern const HalfBandKernels halfBandKernelsAvx2;
} // namespace t618::dsp
