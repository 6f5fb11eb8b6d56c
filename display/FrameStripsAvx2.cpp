// The frame's strips in AVX2 registers. They work on bytes, 16-bit words and
// gathered words, which xsimd has no batches of (no byte shuffles, saturating packs
// or masked gathers), so the instructions are named here; the file is compiled for
// AVX2 alone and chosen at run time like every other (dsp/SimdDispatch.h). Nothing
// inline from a header is called, so no copy compiled here can stand in for a
// baseline one.

#include "display/FrameStrips.h"

#include <climits>
#include <type_traits>

#include <immintrin.h>

namespace t618::gui
{
namespace
{
/** Eight RGB pixels (24 bytes, read exactly) as native ARGB words with no alpha. */
inline __m256i loadRGB (const std::uint8_t* p) noexcept
{
    const auto low = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));       // bytes 0-15
    const auto high = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p + 16)); // bytes 16-23
    const auto upper = _mm_alignr_epi8 (high, low, 12);                            // bytes 12-27
    const auto spread = _mm_setr_epi8 (0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
    return _mm256_set_m128i (_mm_shuffle_epi8 (upper, spread), _mm_shuffle_epi8 (low, spread));
}

/** Eight native ARGB words written as RGB pixels (24 bytes, written exactly). */
inline void storeRGB (std::uint8_t* p, __m256i pixels) noexcept
{
    const auto gather = _mm_setr_epi8 (0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128);
    const auto low = _mm_shuffle_epi8 (_mm256_castsi256_si128 (pixels), gather);
    const auto high = _mm_shuffle_epi8 (_mm256_extracti128_si256 (pixels, 1), gather);
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), _mm_or_si128 (low, _mm_slli_si128 (high, 12)));
    _mm_storel_epi64 (reinterpret_cast<__m128i*> (p + 16), _mm_srli_si128 (high, 4));
}

/** PixelRGB::blend on four pixels widened to 16-bit words: each channel becomes
    src + (dst * (256 - src alpha)) >> 8. */
inline __m256i blendWords (__m256i dst, __m256i src) noexcept
{
    // Each pixel's alpha in all four of its words.
    const auto alpha = _mm256_shufflehi_epi16 (_mm256_shufflelo_epi16 (src, 0xff), 0xff);
    const auto keep = _mm256_sub_epi16 (_mm256_set1_epi16 (256), alpha);
    return _mm256_add_epi16 (src, _mm256_srli_epi16 (_mm256_mullo_epi16 (dst, keep), 8));
}

/** PixelRGB::blend of eight premultiplied ARGB pixels over eight RGB ones, each
    channel held to 255 as the framework holds it. (The alpha lane comes out as
    something; RGB has none.) A clear source leaves the pixel as it was. */
inline __m256i blend (__m256i dst, __m256i src) noexcept
{
    const auto zero = _mm256_setzero_si256();
    const auto low = blendWords (_mm256_unpacklo_epi8 (dst, zero), _mm256_unpacklo_epi8 (src, zero));
    const auto high = blendWords (_mm256_unpackhi_epi8 (dst, zero), _mm256_unpackhi_epi8 (src, zero));
    return _mm256_packus_epi16 (low, high);
}

/** Eight columns' rows (eight pairs of ints) as their first rows and their ends. */
inline void splitRows (const ColumnRows* rows, __m256i& firsts, __m256i& ends) noexcept
{
    static_assert (sizeof (ColumnRows) == 2 * sizeof (int), "a column's rows are two ints");
    const auto low = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (rows));      // f0 e0 f1 e1 | f2 e2 f3 e3
    const auto high = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (rows + 4)); // f4 e4 ... | ... f7 e7
    const auto apart = _mm256_setr_epi32 (0, 2, 4, 6, 1, 3, 5, 7);
    const auto a = _mm256_permutevar8x32_epi32 (low, apart), b = _mm256_permutevar8x32_epi32 (high, apart);
    firsts = _mm256_permute2x128_si256 (a, b, 0x20);
    ends = _mm256_permute2x128_si256 (a, b, 0x31);
}

/** The least and the greatest of eight ints. */
inline int lowestOf (__m256i v) noexcept
{
    auto m = _mm256_min_epi32 (v, _mm256_permute2x128_si256 (v, v, 1));
    m = _mm256_min_epi32 (m, _mm256_shuffle_epi32 (m, 0x4e));
    return _mm256_cvtsi256_si32 (_mm256_min_epi32 (m, _mm256_shuffle_epi32 (m, 0xb1)));
}

inline int highestOf (__m256i v) noexcept
{
    auto m = _mm256_max_epi32 (v, _mm256_permute2x128_si256 (v, v, 1));
    m = _mm256_max_epi32 (m, _mm256_shuffle_epi32 (m, 0x4e));
    return _mm256_cvtsi256_si32 (_mm256_max_epi32 (m, _mm256_shuffle_epi32 (m, 0xb1)));
}

constexpr int clearZone = 0, edgeZone = 1, solidZone = 2;

void composeStrips (const FrameStrips::Planes& planes, const FrameStrips::Columns& columns, int count) noexcept
{
    constexpr int n = FrameStrips::columnsPerStrip;
    constexpr int prefetchRows = 6;
    const auto solid = _mm256_set1_epi32 ((int) columns.solid);
    const auto one = _mm256_set1_epi32 (1);
    const auto* edges = static_cast<const int*> (columns.edges);
    // Held apart from the planes, which the stores could alias: read from them, each
    // row's addresses would be worked out again.
    const auto frameLine = planes.frameLine, backgroundLine = planes.backgroundLine, overlayLine = planes.overlayLine;
    const auto frameAhead = prefetchRows * frameLine, backgroundAhead = prefetchRows * backgroundLine,
               overlayAhead = prefetchRows * overlayLine;
    for (int c0 = 0; c0 + n <= count; c0 += n)
    {
        // The strip's columns side by side: their edge rows, and the span of rows some of
        // them may have changed in.
        __m256i firstRows, endRows, mayFirst, mayEnd;
        splitRows (columns.edgeRows + c0, firstRows, endRows);
        splitRows (columns.mayHaveChanged + c0, mayFirst, mayEnd);
        const auto mayChange = _mm256_cmpgt_epi32 (mayEnd, mayFirst);
        const int spanFirst = lowestOf (_mm256_blendv_epi8 (_mm256_set1_epi32 (INT_MAX), mayFirst, mayChange)),
                  spanEnd = highestOf (_mm256_blendv_epi8 (_mm256_set1_epi32 (INT_MIN), mayEnd, mayChange));
        if (spanFirst >= spanEnd)
            continue;
        const int lowestFirst = lowestOf (firstRows), highestEnd = highestOf (endRows);
        // An edge row's index in edges, less the row.
        const auto bases = _mm256_sub_epi32 (
            _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (columns.edgeStart + c0)), firstRows);

        auto* frame = planes.frame + 3 * c0 + spanFirst * frameLine;
        const auto* background = planes.background + 3 * c0 + spanFirst * backgroundLine;
        const auto* overlay = planes.overlay + 4 * c0 + spanFirst * overlayLine;
        // One row of the strip; its trace pixels as the zone of rows says: clear in every
        // column, the edges of some, or the one colour in every column. A clear trace or
        // a clear overlay leaves a pixel as it is (the blend keeps 256/256 of it), so
        // neither is blended.
        auto rowLanes = _mm256_setzero_si256(); // in the edge rows, the row in every lane, counted along
        auto composeRow = [&] (auto zone, auto fetchesAhead)
        {
            constexpr int kind = decltype (zone)::value;
            // Each row lies in pages of its own, which no hardware prefetcher crosses:
            // the rows a few ahead are asked for now.
            if constexpr (decltype (fetchesAhead)::value)
            {
                _mm_prefetch (reinterpret_cast<const char*> (frame + frameAhead), _MM_HINT_T0);
                _mm_prefetch (reinterpret_cast<const char*> (frame + frameAhead + 23), _MM_HINT_T0);
                _mm_prefetch (reinterpret_cast<const char*> (background + backgroundAhead), _MM_HINT_T0);
                _mm_prefetch (reinterpret_cast<const char*> (background + backgroundAhead + 23), _MM_HINT_T0);
                _mm_prefetch (reinterpret_cast<const char*> (overlay + overlayAhead), _MM_HINT_T0);
                _mm_prefetch (reinterpret_cast<const char*> (overlay + overlayAhead + 31), _MM_HINT_T0);
            }
            auto composed = loadRGB (background);
            if constexpr (kind == solidZone)
            {
                composed = blend (composed, solid);
            }
            else if constexpr (kind == edgeZone)
            {
                const auto rows = rowLanes;
                const auto next = _mm256_add_epi32 (rows, one);
                rowLanes = next;
                // Clear above the edge rows, the edges, the one colour below them.
                const auto inEdges =
                    _mm256_and_si256 (_mm256_cmpgt_epi32 (next, firstRows), _mm256_cmpgt_epi32 (endRows, rows));
                const auto below = _mm256_cmpgt_epi32 (next, endRows);
                const auto edge = _mm256_mask_i32gather_epi32 (_mm256_setzero_si256(), edges,
                                                               _mm256_add_epi32 (bases, rows), inEdges, 4);
                composed = blend (composed, _mm256_blendv_epi8 (edge, solid, below));
            }
            const auto top = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (overlay));
            if (! _mm256_testz_si256 (top, top))
                composed = blend (composed, top);
            storeRGB (frame, composed);

            frame += frameLine;
            background += backgroundLine;
            overlay += overlayLine;
        };
        // Above every column's edge rows the trace is clear, below them all the one colour.
        const int edgesFirst = lowestFirst < spanFirst ? spanFirst
                               : lowestFirst < spanEnd ? lowestFirst
                                                       : spanEnd,
                  edgesEnd = highestEnd < edgesFirst ? edgesFirst
                             : highestEnd < spanEnd  ? highestEnd
                                                     : spanEnd;
        // Each zone's rows: those with rows of the strip a few ahead of them fetch those
        // first; the loops say which, rather than a test at every row.
        const int fetchingEnd = spanEnd - prefetchRows;
        int row = spanFirst;
        auto composeRows = [&] (auto zone, int zoneEnd)
        {
            for (const int ahead = fetchingEnd < zoneEnd ? fetchingEnd : zoneEnd; row < ahead; ++row)
                composeRow (zone, std::true_type {});
            for (; row < zoneEnd; ++row)
                composeRow (zone, std::false_type {});
        };
        composeRows (std::integral_constant<int, clearZone> {}, edgesFirst);
        rowLanes = _mm256_set1_epi32 (edgesFirst);
        composeRows (std::integral_constant<int, edgeZone> {}, edgesEnd);
        composeRows (std::integral_constant<int, solidZone> {}, spanEnd);
    }
}
} // namespace

void FrameStrips::compose (const Planes& planes, const Columns& columns, int count) noexcept
{
    composeStrips (planes, columns, count);
}
} // namespace t618::gui
