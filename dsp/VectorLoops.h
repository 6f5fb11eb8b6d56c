#pragma once

#include "dsp/SimdDispatch.h"
#include "dsp/StereoLevels.h"

#include <cstdint>

namespace t618::dsp
{
namespace transformer
{
struct Scratch;
struct ChunkCoefficients;
struct PairState;
} // namespace transformer
namespace saturation
{
struct HeldParallel;
} // namespace saturation

/** The plain per-sample loops of the buffer helpers and the colour stages, which
    the compiler widens on its own, as one table per instruction set
    (dsp/SimdDispatch.h): the SSE2 one in VectorLoops.cpp, the others in
    VectorLoopsAvx2.cpp and VectorLoopsAvx512.cpp, picked at each call. On a processor with AVX-512 its
    table runs the drive and saturator stages a quarter to a third faster than the
    AVX2 one. Their bodies are the *Loops.h headers'; every table rounds alike. */
struct VectorLoops
{
    // Buffers (dsp/BufferLoops.h).
    void (*scaleSamples) (double* x, int n, double g) noexcept;
    void (*copyScaled) (double* dst, const double* src, int n, double g) noexcept;
    void (*addScaledTwice) (double* dst, const double* src, int n, double g1, double g2) noexcept;
    void (*blendTowards) (double* out, const double* dry, int n, double v) noexcept;

    // A block's way into and out of the chain (dsp/EdgeLoops.h).
    void (*widenSamples) (const float* x, double* y, int n) noexcept;
    void (*narrowSamples) (const double* x, float* y, int n) noexcept;
    void (*monoMix) (const double* left, const double* right, float* mono, int n) noexcept;
    void (*measureStereo) (const double* left, const double* right, int n, StereoLevels& s) noexcept;
    /** widenSamples into wide[0..1], measureStereo and monoMix of a float stretch in one pass. */
    void (*enterStereo) (const float* left, const float* right, double* const* wide, float* mono, int n,
                         StereoLevels& s) noexcept;
    /** measureStereo, monoMix and narrowSamples into narrow[0..1] in one pass. */
    void (*leaveStereo) (const double* left, const double* right, float* const* narrow, float* mono, int n,
                         StereoLevels& s) noexcept;
    /** The same two passes over one channel, its levels in lane 0 of s. */
    void (*enterMono) (const float* x, double* wide, float* mono, int n, StereoLevels& s) noexcept;
    void (*leaveMono) (const double* x, float* narrow, float* mono, int n, StereoLevels& s) noexcept;

    // Drives (dsp/DriveLoops.h).
    void (*driveChannel) (double* d, int n, double b) noexcept;
    bool (*anyBeyond) (const double* x, const double* g, int n, double positive, double negative) noexcept;
    bool (*anyBeyondHeld) (const double* x, double g, int n, double positive, double negative) noexcept;

    // Saturators (dsp/SaturationLoops.h).
    void (*scaleThrice) (double* const* dst, const double* const* src, int numChannels, int n, double g1, double g2,
                         double g3) noexcept;
    void (*addBranchDifference) (double* x, const double* driven, const double* reference, int n, double g) noexcept;
    void (*cubicBlend) (double* x, const float* d, int len) noexcept;
    void (*cubicBlendHeld) (double* x, float d, int len) noexcept;
    void (*foldBlend) (double* x, const float* d, const float* e, const double* m, int len) noexcept;
    void (*foldShape) (const double* x, const float* d, float* u, float* e, int len) noexcept;
    void (*foldBlendHeld) (double* x, float d, const float* e, const double* m, int len) noexcept;
    void (*foldShapeHeld) (const double* x, float d, float* u, float* e, int len) noexcept;
    void (*parallelHeld) (double* const* x, int len, saturation::HeldParallel& h) noexcept;
    void (*parallelHeldMono) (double* x, int len, saturation::HeldParallel& h) noexcept;

    // Transformer stages (dsp/TransformerLoops.h).
    std::uint64_t (*soundBits) (const double* x, int n) noexcept;
    bool (*controlAndWeight) (int len, double invThreshold, double mix, transformer::Scratch& t) noexcept;
    void (*tremorResidue) (int len, double drive, double biasTanh, double offset, double invDrive,
                           transformer::Scratch& t) noexcept;
    void (*driveResidue) (int len, double drive, double halfPiDrive, double biasTanh, double invDrive,
                          const double* table, transformer::Scratch& t) noexcept;
    void (*bellCoefficients) (int len, double dbAtZero, double dbPerControl, double cosW, double alpha,
                              bool controlHolds, transformer::Scratch& t) noexcept;
    void (*tremorPassing) (const transformer::ChunkCoefficients& k, double drive, double biasTanh, double invDrive,
                           double* const* x, int lanes, int len, transformer::Scratch& t,
                           transformer::PairState& st) noexcept;

    /** The table for the level the fast paths take (dsp/SimdDispatch.h). */
    static const VectorLoops& chosen() noexcept;

    static const VectorLoops& forLevel (simd::Level level) noexcept;
};

extern const VectorLoops vectorLoopsSse2;
extern const VectorLoops vectorLoopsAvx2;
extern const VectorLoops vectorLoopsAvx512;

inline constexpr simd::PerLevel<const VectorLoops*> vectorLoopsByLevel { &vectorLoopsSse2, &vectorLoopsAvx2,
                                                                         &vectorLoopsAvx512 };

inline const VectorLoops& VectorLoops::chosen() noexcept
{
    return *vectorLoopsByLevel.chosen();
}

inline const VectorLoops& VectorLoops::forLevel (simd::Level level) noexcept
{
    return *vectorLoopsByLevel.forLevel (level);
}
} // namespace t618::dsp
