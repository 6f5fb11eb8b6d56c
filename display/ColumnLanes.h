#pragma once

#include "display/TraceInk.h"

#include <xsimd/xsimd.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <immintrin.h>

// ColumnShader's rows side by side, one to a lane of an xsimd batch of architecture
// A: included by ColumnShader.cpp (SSE2, four rows) and ColumnShaderAvx2.cpp (AVX2,
// eight), each instantiating it for its own architecture only.
namespace t618::gui::columnlanes
{
static_assert ((TraceLayer::places & (TraceLayer::places - 1)) == 0, "a mean over the places must be exact");
constexpr float perPlace = 1.0f / (float) TraceLayer::places;

/** Rows' colours, premultiplied, a channel to a batch and a row to a lane. */
template <typename A>
struct Lanes
{
    using Float = xsimd::batch<float, A>;
    Float r = Float (0.0f), g = Float (0.0f), b = Float (0.0f), a = Float (0.0f);

    /** Ink::over onto clear ink in every lane. Over clear ink, over adds 0 * keep to
        top * coverage, and keep lies in [0, 1]: the sum is the product, but for the sign
        of a zero, which no pixel shows. */
    void firstOver (const Ink& top, const Float& coverage) noexcept
    {
        r = Float (top.r) * coverage;
        g = Float (top.g) * coverage;
        b = Float (top.b) * coverage;
        a = Float (top.a) * coverage;
    }

    /** firstOver at whole coverage: the colour itself. */
    void firstOverWhole (const Ink& top) noexcept
    {
        r = Float (top.r);
        g = Float (top.g);
        b = Float (top.b);
        a = Float (top.a);
    }

    /** Ink::over in every lane, step for step the same arithmetic. */
    void over (const Ink& top, const Float& coverage) noexcept
    {
        const auto keep = Float (1.0f) - Float (top.a) * coverage;
        r = Float (top.r) * coverage + r * keep;
        g = Float (top.g) * coverage + g * keep;
        b = Float (top.b) * coverage + b * keep;
        a = Float (top.a) * coverage + a * keep;
    }
};

/** How much of each row, from its top to its bottom, an area whose edge lies at y covers at one place. */
template <typename Float>
inline Float areaShare (const Float& rowBottom, float y) noexcept
{
    return xsimd::min (xsimd::max (rowBottom - Float (y), Float (0.0f)), Float (1.0f));
}

/** How much of each row a line spanning [top, bottom] covers at one place. */
template <typename Float>
inline Float lineShare (const Float& rowTop, const Float& rowBottom, float top, float bottom) noexcept
{
    return xsimd::max (Float (0.0f), xsimd::min (rowBottom, Float (bottom)) - xsimd::max (rowTop, Float (top)));
}

/** Ink::toPixel in every lane, as native ARGB words: each level held to 0..255 as
    the scalar clamp holds it. */
template <typename A>
inline xsimd::batch<std::int32_t, A> toPixels (const Lanes<A>& ink) noexcept
{
    using Int = xsimd::batch<std::int32_t, A>;
    auto rounded = [] (const xsimd::batch<float, A>& v)
    { return xsimd::to_int (v * xsimd::batch<float, A> (255.0f) + xsimd::batch<float, A> (0.5f)); };
    if constexpr (std::is_same<A, xsimd::avx2>::value)
    {
        // Narrowed with saturation, 32 bits to 16 and 16 to 8 (each half of the register
        // on its own), which holds every level to 0..255 as the clamp does; then each
        // half's bytes, laid out channel by channel, taken pixel by pixel.
        const __m256i bg = _mm256_packs_epi32 (rounded (ink.b), rounded (ink.g)),
                      ra = _mm256_packs_epi32 (rounded (ink.r), rounded (ink.a));
        const auto byPixel = _mm256_setr_epi8 (0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5,
                                               9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
        return Int (_mm256_shuffle_epi8 (_mm256_packus_epi16 (bg, ra), byPixel));
    }
    else
    {
        auto level = [&] (const xsimd::batch<float, A>& v)
        { return xsimd::min (xsimd::max (rounded (v), Int (0)), Int (255)); };
        return (level (ink.a) << 24) | (level (ink.r) << 16) | (level (ink.g) << 8) | level (ink.b);
    }
}

/** Writes the pixels of rows [from, to) into column (native ARGB words, indexed by
    row), Float::size rows at a time. */
template <typename A>
void shadeRows (const TraceLayer* layers, int count, int from, int to, void* column) noexcept
{
    using Float = xsimd::batch<float, A>;
    using Int = xsimd::batch<std::int32_t, A>;
    constexpr std::size_t lanes = Float::size;
    alignas (A::alignment()) std::int32_t steps[lanes];
    for (std::size_t i = 0; i < lanes; ++i)
        steps[i] = (std::int32_t) i;
    const auto laneRows = Int::load_aligned (steps);

    auto* words = static_cast<unsigned char*> (column);
    for (int row = from; row < to; row += (int) lanes)
    {
        const auto rowTop = xsimd::to_float (Int (row) + laneRows);
        const auto rowBottom = rowTop + Float (1.0f);
        Lanes<A> ink;
        bool clear = true; // no layer laid yet
        const int last = to - row < (int) lanes ? to : row + (int) lanes;
        for (int t = 0; t < count; ++t)
        {
            // Rows wholly above a trace's part-covered rows take nothing of it, and those
            // below its whole fill: the shares would come out exactly 0 and 1, and a layer
            // over at no coverage leaves the ink as it was.
            if (last <= layers[t].first)
                continue;
            if (row >= layers[t].end)
            {
                if (clear)
                    ink.firstOverWhole (layers[t].fill);
                else
                    ink.over (layers[t].fill, Float (1.0f));
                clear = false;
                continue;
            }
            const auto* at = layers[t].samples;
            auto areaSum = areaShare (rowBottom, at->area[0]);
            auto lineSum = lineShare (rowTop, rowBottom, at->lineTop[0], at->lineBottom[0]);
            for (int k = 1; k < TraceLayer::places; ++k)
            {
                areaSum = areaSum + areaShare (rowBottom, at->area[k]);
                lineSum = lineSum + lineShare (rowTop, rowBottom, at->lineTop[k], at->lineBottom[k]);
            }
            if (clear)
                ink.firstOver (layers[t].fill, areaSum * Float (perPlace));
            else
                ink.over (layers[t].fill, areaSum * Float (perPlace));
            ink.over (layers[t].stroke, lineSum * Float (perPlace));
            clear = false;
        }
        auto* out = words + sizeof (std::int32_t) * (size_t) row;
        if (last - row == (int) lanes)
        {
            toPixels (ink).store_unaligned (reinterpret_cast<std::int32_t*> (out));
            continue;
        }
        if constexpr (std::is_same<A, xsimd::avx2>::value)
        {
            // The first rows' lanes alone, stored under a mask (which xsimd has no store for).
            const auto wanted = _mm256_cmpgt_epi32 (_mm256_set1_epi32 (last - row), laneRows);
            _mm256_maskstore_epi32 (reinterpret_cast<int*> (out), wanted, toPixels (ink));
        }
        else
        {
            alignas (A::alignment()) std::int32_t pixels[lanes];
            toPixels (ink).store_aligned (pixels);
            std::memcpy (out, pixels, sizeof (std::int32_t) * (size_t) (last - row));
        }
    }
}

/** shadeRows for AVX2 (ColumnShaderAvx2.cpp); call it only where simd::current() is AVX2. */
void shadeRowsAvx2 (const TraceLayer* layers, int count, int from, int to, void* column) noexcept;
} // namespace t618::gui::columnlanes
