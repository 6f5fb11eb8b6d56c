#pragma once

// Two channels through biquad sections in series (dsp/BiquadPair.h), as one table of
// kernels per instruction set. The SSE2 kernels, in BiquadPair.cpp, run each section
// on a register of both channels, section after section; those for AVX2, in
// StereoCascadeAvx2.cpp, put two sections of both channels in one register and run
// them as a pipeline. Each lane rounds as a plain biquad does and nothing is fused,
// so every table gives the same bits. No framework header, so the wider build can
// use it.

#include "dsp/BiquadPair.h"

namespace t618::dsp
{
/** Sections in series over the channels from left and right (lane 0 of the memories
    the left, lane 1 the right), in place. */
using StereoCascadeKernel = void (*) (const BiquadLanes* coefficients, StereoBiquad* const* sections, double* left,
                                      double* right, int n) noexcept;

/** The kernels by number of sections (0 to CascadePlan::maxSections). */
struct StereoCascadeKernels
{
    StereoCascadeKernel bySections[CascadePlan::maxSections + 1];

    static const StereoCascadeKernels& chosen() noexcept;
};

/** Two, three and four sections built for AVX2 (StereoCascadeAvx2.cpp): section k
    of both channels runs on frame i - k, so each step takes a new frame in and
    hands the last section's output for an earlier one out. */
void stereoCascadeTwoAvx2 (const BiquadLanes*, StereoBiquad* const*, double*, double*, int) noexcept;
void stereoCascadeThreeAvx2 (const BiquadLanes*, StereoBiquad* const*, double*, double*, int) noexcept;
void stereoCascadeFourAvx2 (const BiquadLanes*, StereoBiquad* const*, double*, double*, int) noexcept;
} // namespace t618::dsp
