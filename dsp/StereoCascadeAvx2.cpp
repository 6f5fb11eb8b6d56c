// Two channels' cascades built for AVX2 (dsp/StereoCascade.h): two sections of both
// channels in the four lanes of one register, run as a pipeline.

#include "dsp/InstructionsAvx2.h"
#include "dsp/StereoCascade.h"

#include <cstddef>
#include <utility>

namespace t618::dsp
{
namespace
{
using Avx2 = instructions::Avx2;
using Pair = Avx2::Pair; // one section: left, right
using Wide = Avx2::Wide; // two sections: left and right of the first, then of the second

/** One section, or two side by side: the same operations in the same order as the
    two-lane kernel's, so each lane rounds as a plain biquad does. */
template <typename Lanes>
struct Section
{
    Lanes b0, b1, b2, a1, a2, z1, z2;

    Lanes step (Lanes x) noexcept
    {
        const Lanes y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

Pair frameAt (const double* xl, const double* xr, int i) noexcept
{
    return _mm_loadh_pd (_mm_load_sd (xl + i), xr + i);
}

void putAt (double* xl, double* xr, int i, Pair y) noexcept
{
    _mm_storel_pd (xl + i, y);
    _mm_storeh_pd (xr + i, y);
}

/** Count sections in series over both channels, section k on frame i - k: sections
    2r and 2r + 1 share register r (an odd count leaves the last register's upper
    lanes idle: no coefficients, never stored). Each step takes frame i in, moves
    every section's output of the step before up to the next section, and hands the
    last section's output for frame i - Count + 1 out: the sections' recursions run
    side by side instead of one after the other. The pipeline fills and drains
    through steps on which only the sections that have a frame move their memories
    on; a register none of whose sections has one is left out. */
template <size_t Count>
class Pipeline
{
public:
    static constexpr size_t registers = (Count + 1) / 2;
    static constexpr int delay = (int) Count - 1;

    Pipeline (const BiquadLanes* c, StereoBiquad* const* s) noexcept
    {
        for (size_t r = 0; r < registers; ++r)
        {
            const auto& f = c[2 * r];
            const auto* g = 2 * r + 1 < Count ? &c[2 * r + 1] : nullptr;
            const auto join = [] (const double* low, const double* high) noexcept -> Wide
            { return Avx2::join (Pair::load_aligned (low), high != nullptr ? Pair::load_aligned (high) : Pair (0.0)); };
            const auto* u = s[2 * r];
            const auto* w = g != nullptr ? s[2 * r + 1] : nullptr;
            sections[r] = { join (f.b0, g ? g->b0 : nullptr), join (f.b1, g ? g->b1 : nullptr),
                            join (f.b2, g ? g->b2 : nullptr), join (f.a1, g ? g->a1 : nullptr),
                            join (f.a2, g ? g->a2 : nullptr), join (u->z1, w ? w->z1 : nullptr),
                            join (u->z2, w ? w->z2 : nullptr) };
            outputs[r] = Wide (0.0);
        }
    }

    void store (StereoBiquad* const* s) const noexcept
    {
        for (size_t k = 0; k < Count; ++k)
        {
            const auto& m = sections[k / 2];
            const bool high = k % 2 != 0;
            (high ? Pair (Avx2::highHalf (m.z1)) : Pair (Avx2::lowHalf (m.z1))).store_aligned (s[k]->z1);
            (high ? Pair (Avx2::highHalf (m.z2)) : Pair (Avx2::lowHalf (m.z2))).store_aligned (s[k]->z2);
        }
    }

    /** A step of the sections first to last, the first taking `in`: the last
        section's output. */
    template <int first, int last>
    Pair step (Pair in) noexcept
    {
        Wide v[registers];
        v[0] = _mm256_insertf128_pd (_mm256_castpd128_pd256 (in), Avx2::lowHalf (outputs[0]), 1);
        for (size_t r = 1; r < registers; ++r)
            v[r] = _mm256_permute2f128_pd (outputs[r - 1], outputs[r], 0x21); // (high of r - 1, low of r)
        stepRegisters<first, last> (v, std::make_index_sequence<registers> {});
        const Wide& top = outputs[registers - 1];
        return Count % 2 != 0 ? Pair (Avx2::lowHalf (top)) : Pair (Avx2::highHalf (top));
    }

    /** The steps on which the first delay frames, from xl and xr, enter. */
    void fill (const double* xl, const double* xr) noexcept
    {
        fillSteps (xl, xr, std::make_index_sequence<(size_t) delay> {});
    }

    /** The steps on which the last delay frames of n leave. */
    void drain (double* xl, double* xr, int n) noexcept
    {
        drainSteps (xl, xr, n, std::make_index_sequence<(size_t) delay> {});
    }

private:
    template <size_t... t>
    void fillSteps (const double* xl, const double* xr, std::index_sequence<t...>) noexcept
    {
        (step<0, (int) t> (frameAt (xl, xr, (int) t)), ...);
    }

    template <size_t... d>
    void drainSteps (double* xl, double* xr, int n, std::index_sequence<d...>) noexcept
    {
        (putAt (xl, xr, n - delay + (int) d, step<(int) d + 1, delay> (Pair (0.0))), ...);
    }

    template <int first, int last, size_t... r>
    void stepRegisters (const Wide* v, std::index_sequence<r...>) noexcept
    {
        (stepRegister<first, last, r> (v[r]), ...);
    }

    template <int first, int last, size_t r>
    void stepRegister (Wide v) noexcept
    {
        constexpr int low = 2 * (int) r;
        constexpr int high = low + 1 < (int) Count ? low + 1 : low; // an idle pair goes with its partner
        constexpr bool lowRuns = first <= low && low <= last;
        constexpr bool highRuns = first <= high && high <= last;
        auto& m = sections[r];
        if constexpr (lowRuns && highRuns)
        {
            outputs[r] = m.step (v);
        }
        else if constexpr (lowRuns || highRuns)
        {
            constexpr int running = lowRuns ? 0b0011 : 0b1100;
            const Wide y = m.b0 * v + m.z1;
            m.z1 = _mm256_blend_pd (m.z1, m.b1 * v - m.a1 * y + m.z2, running);
            m.z2 = _mm256_blend_pd (m.z2, m.b2 * v - m.a2 * y, running);
            outputs[r] = y;
        }
    }

    Section<Wide> sections[registers];
    Wide outputs[registers]; // each register's outputs on the step before
};

template <size_t Count>
void runPipelined (const BiquadLanes* c, StereoBiquad* const* s, double* xl, double* xr, int n) noexcept
{
    constexpr int delay = (int) Count - 1;
    if (n <= delay)
    {
        // Too short to fill the pipeline: one section after the other.
        for (size_t k = 0; k < Count; ++k)
        {
            Section<Pair> one { Pair::load_aligned (c[k].b0), Pair::load_aligned (c[k].b1),
                                Pair::load_aligned (c[k].b2), Pair::load_aligned (c[k].a1),
                                Pair::load_aligned (c[k].a2), Pair::load_aligned (s[k]->z1),
                                Pair::load_aligned (s[k]->z2) };
            for (int i = 0; i < n; ++i)
                putAt (xl, xr, i, one.step (frameAt (xl, xr, i)));
            one.z1.store_aligned (s[k]->z1);
            one.z2.store_aligned (s[k]->z2);
        }
        return;
    }

    Pipeline<Count> pipeline (c, s);
    pipeline.fill (xl, xr);

    // Two frames at a time: two loads per channel, turned into (left, right) pairs.
    int t = delay;
    for (; t + 1 < n; t += 2)
    {
        const Pair l = Pair::load_unaligned (xl + t), r = Pair::load_unaligned (xr + t);
        const Pair y0 = pipeline.template step<0, delay> (xsimd::zip_lo (l, r));
        const Pair y1 = pipeline.template step<0, delay> (xsimd::zip_hi (l, r));
        xsimd::zip_lo (y0, y1).store_unaligned (xl + t - delay);
        xsimd::zip_hi (y0, y1).store_unaligned (xr + t - delay);
    }
    if (t < n)
        putAt (xl, xr, t - delay, pipeline.template step<0, delay> (frameAt (xl, xr, t)));

    pipeline.drain (xl, xr, n);
    pipeline.store (s);
}
} // namespace

void stereoCascadeTwoAvx2 (const BiquadLanes* c, StereoBiquad* const* s, double* xl, double* xr, int n) noexcept
{
    runPipelined<2> (c, s, xl, xr, n);
}

void stereoCascadeThreeAvx2 (const BiquadLanes* c, StereoBiquad* const* s, double* xl, double* xr, int n) noexcept
{
    runPipelined<3> (c, s, xl, xr, n);
}

void stereoCascadeFourAvx2 (const BiquadLanes* c, StereoBiquad* const* s, double* xl, double* xr, int n) noexcept
{
    runPipelined<4> (c, s, xl, xr, n);
}
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
