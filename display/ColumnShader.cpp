#include "display/ColumnShader.h"

#include "display/Avx2.h"

#include <algorithm>
#include <cstring>

#include <immintrin.h>

// The eight-lane vectors pass between inline helpers that all end up inside one AVX2
// function; the warning about passing them without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace t618::gui
{
Ink Ink::of (juce::Colour c) noexcept
{
    const float alpha = c.getFloatAlpha();
    return { c.getFloatRed() * alpha, c.getFloatGreen() * alpha, c.getFloatBlue() * alpha, alpha };
}

void Ink::over (const Ink& top, float coverage) noexcept
{
    const float keep = 1.0f - top.a * coverage;
    r = top.r * coverage + r * keep;
    g = top.g * coverage + g * keep;
    b = top.b * coverage + b * keep;
    a = top.a * coverage + a * keep;
}

juce::PixelARGB Ink::toPixel() const noexcept
{
    auto level = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) (v * 255.0f + 0.5f)); };
    return juce::PixelARGB (level (a), level (r), level (g), level (b));
}

namespace
{
static_assert ((ColumnShader::places & (ColumnShader::places - 1)) == 0, "a mean over the places must be exact");
constexpr float perPlace = 1.0f / (float) ColumnShader::places;

/** The rows done, from a vector of native ARGB words: as many as are left. */
template <int lanes>
void store (juce::PixelARGB* column, int row, int to, const juce::uint32* words) noexcept
{
    std::memcpy (static_cast<void*> (column + row), words, sizeof (juce::uint32) * (size_t) std::min (lanes, to - row));
}

/** Four lanes (SSE2). */
struct Four
{
    using Float = __m128;
    static constexpr int lanes = 4;

    static Float rowsFrom (int row) noexcept
    {
        return _mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (row), _mm_setr_epi32 (0, 1, 2, 3)));
    }
    static Float all (float v) noexcept { return _mm_set1_ps (v); }
    static Float zero() noexcept { return _mm_setzero_ps(); }
    static Float add (Float x, Float y) noexcept { return _mm_add_ps (x, y); }
    static Float sub (Float x, Float y) noexcept { return _mm_sub_ps (x, y); }
    static Float mul (Float x, Float y) noexcept { return _mm_mul_ps (x, y); }
    static Float min (Float x, Float y) noexcept { return _mm_min_ps (x, y); }
    static Float max (Float x, Float y) noexcept { return _mm_max_ps (x, y); }

    /** Ink::toPixel in every lane, as native ARGB words: each level held to 0..255
        by saturation, as the scalar clamp holds it. */
    static void toPixels (Float r, Float g, Float b, Float a, juce::uint32* out) noexcept
    {
        auto level = [] (Float v)
        { return _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (v, _mm_set1_ps (255.0f)), _mm_set1_ps (0.5f))); };
        // b0-3 r0-3 g0-3 a0-3, then interleaved to b g r a in each lane.
        const auto planes =
            _mm_packus_epi16 (_mm_packs_epi32 (level (b), level (r)), _mm_packs_epi32 (level (g), level (a)));
        const auto pairs = _mm_unpacklo_epi8 (planes, _mm_srli_si128 (planes, 8));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out), _mm_unpacklo_epi16 (pairs, _mm_srli_si128 (pairs, 8)));
    }
};

/** Eight lanes (AVX2); the same steps, each 128-bit half as Four's. */
struct Eight
{
    using Float = __m256;
    static constexpr int lanes = 8;

    T618_AVX2 static Float rowsFrom (int row) noexcept
    {
        return _mm256_cvtepi32_ps (
            _mm256_add_epi32 (_mm256_set1_epi32 (row), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7)));
    }
    T618_AVX2 static Float all (float v) noexcept { return _mm256_set1_ps (v); }
    T618_AVX2 static Float zero() noexcept { return _mm256_setzero_ps(); }
    T618_AVX2 static Float add (Float x, Float y) noexcept { return _mm256_add_ps (x, y); }
    T618_AVX2 static Float sub (Float x, Float y) noexcept { return _mm256_sub_ps (x, y); }
    T618_AVX2 static Float mul (Float x, Float y) noexcept { return _mm256_mul_ps (x, y); }
    T618_AVX2 static Float min (Float x, Float y) noexcept { return _mm256_min_ps (x, y); }
    T618_AVX2 static Float max (Float x, Float y) noexcept { return _mm256_max_ps (x, y); }

    T618_AVX2 static __m256i level (Float v) noexcept
    {
        return _mm256_cvttps_epi32 (_mm256_add_ps (_mm256_mul_ps (v, _mm256_set1_ps (255.0f)), _mm256_set1_ps (0.5f)));
    }
    T618_AVX2 static void toPixels (Float r, Float g, Float b, Float a, juce::uint32* out) noexcept
    {
        const auto planes =
            _mm256_packus_epi16 (_mm256_packs_epi32 (level (b), level (r)), _mm256_packs_epi32 (level (g), level (a)));
        const auto pairs = _mm256_unpacklo_epi8 (planes, _mm256_srli_si256 (planes, 8));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out),
                             _mm256_unpacklo_epi16 (pairs, _mm256_srli_si256 (pairs, 8)));
    }
};

/** Four rows' or eight rows' colours, premultiplied, a channel to a vector and a row to a lane. */
template <typename V>
struct Lanes
{
    using Float = typename V::Float;
    Float r = V::zero(), g = V::zero(), b = V::zero(), a = V::zero();

    /** Ink::over in every lane, step for step the same arithmetic. */
    void over (const Ink& top, Float coverage) noexcept
    {
        const auto keep = V::sub (V::all (1.0f), V::mul (V::all (top.a), coverage));
        r = V::add (V::mul (V::all (top.r), coverage), V::mul (r, keep));
        g = V::add (V::mul (V::all (top.g), coverage), V::mul (g, keep));
        b = V::add (V::mul (V::all (top.b), coverage), V::mul (b, keep));
        a = V::add (V::mul (V::all (top.a), coverage), V::mul (a, keep));
    }
};

/** How much of each row, from its top to its bottom, an area whose edge lies at y covers at one place. */
template <typename V>
inline typename V::Float areaShare (typename V::Float rowBottom, float y) noexcept
{
    return V::min (V::max (V::sub (rowBottom, V::all (y)), V::zero()), V::all (1.0f));
}

/** How much of each row a line spanning [top, bottom] covers at one place. */
template <typename V>
inline typename V::Float lineShare (typename V::Float rowTop, typename V::Float rowBottom, float top,
                                    float bottom) noexcept
{
    return V::max (V::zero(), V::sub (V::min (rowBottom, V::all (bottom)), V::max (rowTop, V::all (top))));
}

/** The rows [from, to), V::lanes side by side, each colour channel a vector of its own. */
template <typename V>
inline void shadeRows (const ColumnShader::Layer* layers, int count, int from, int to, juce::PixelARGB* column) noexcept
{
    for (int row = from; row < to; row += V::lanes)
    {
        const auto rowTop = V::rowsFrom (row);
        const auto rowBottom = V::add (rowTop, V::all (1.0f));
        Lanes<V> ink;
        for (int t = 0; t < count; ++t)
        {
            const auto* at = layers[t].samples;
            auto areaSum = areaShare<V> (rowBottom, at[0].area);
            auto lineSum = lineShare<V> (rowTop, rowBottom, at[0].lineTop, at[0].lineBottom);
            for (int k = 1; k < ColumnShader::places; ++k)
            {
                areaSum = V::add (areaSum, areaShare<V> (rowBottom, at[k].area));
                lineSum = V::add (lineSum, lineShare<V> (rowTop, rowBottom, at[k].lineTop, at[k].lineBottom));
            }
            ink.over (layers[t].fill, V::mul (areaSum, V::all (perPlace)));
            ink.over (layers[t].stroke, V::mul (lineSum, V::all (perPlace)));
        }
        juce::uint32 words[V::lanes];
        V::toPixels (ink.r, ink.g, ink.b, ink.a, words);
        store<V::lanes> (column, row, to, words);
    }
}
} // namespace

void ColumnShader::shadeFour (const Layer* layers, int count, int from, int to, juce::PixelARGB* column) noexcept
{
    shadeRows<Four> (layers, count, from, to, column);
}

T618_AVX2 __attribute__ ((flatten)) void ColumnShader::shadeEight (const Layer* layers, int count, int from, int to,
                                                                   juce::PixelARGB* column) noexcept
{
    shadeRows<Eight> (layers, count, from, to, column);
}

void ColumnShader::shade (const Layer* layers, int count, int from, int to, juce::PixelARGB* column) noexcept
{
    if (hasAvx2())
        shadeEight (layers, count, from, to, column);
    else
        shadeFour (layers, count, from, to, column);
}
} // namespace t618::gui
