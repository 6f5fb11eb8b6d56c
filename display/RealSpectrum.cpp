#include "display/RealSpectrum.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>

#include <xsimd/xsimd.hpp>

namespace t618::gui
{
namespace
{
/** Four bins side by side, one to a lane: SSE2 is every x86-64's. */
using Bins = xsimd::batch<float, xsimd::sse2>;

/** One butterfly: a + w b and a - w b. */
inline void butterfly (float& ar, float& ai, float& br, float& bi, float wr, float wi) noexcept
{
    const float vr = br * wr - bi * wi;
    const float vi = br * wi + bi * wr;
    const float ur = ar, ui = ai;
    ar = ur + vr;
    ai = ui + vi;
    br = ur - vr;
    bi = ui - vi;
}

/** One stage's butterflies over a span. The four halves never overlap, which lets
    the compiler run them in vector lanes. */
void butterflies (float* __restrict ar, float* __restrict ai, float* __restrict br, float* __restrict bi,
                  const float* __restrict wr, const float* __restrict wi, int count) noexcept
{
    for (int j = 0; j < count; ++j)
        butterfly (ar[j], ai[j], br[j], bi[j], wr[j], wi[j]);
}
} // namespace

RealSpectrum::RealSpectrum (int order) : size (1 << order)
{
    jassert (order >= 1);
    const int half = size / 2, bits = order - 1;
    reversed.resize ((size_t) half);
    for (int m = 0; m < half; ++m)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((m >> b) & 1) << (bits - 1 - b);
        reversed[(size_t) m] = r;
    }
    real.resize ((size_t) half);
    imag.resize ((size_t) half);
    for (int span = 2; span <= half; span *= 2)
        for (int j = 0; j < span / 2; ++j)
        {
            const double angle = -2.0 * juce::MathConstants<double>::pi * (double) j / (double) span;
            stageCos.push_back ((float) std::cos (angle));
            stageSin.push_back ((float) std::sin (angle));
        }
    twiddleCos.resize ((size_t) half);
    twiddleSin.resize ((size_t) half);
    for (int k = 0; k < half; ++k)
    {
        const double angle = -2.0 * juce::MathConstants<double>::pi * (double) k / (double) size;
        twiddleCos[(size_t) k] = (float) std::cos (angle);
        twiddleSin[(size_t) k] = (float) std::sin (angle);
    }
}

void RealSpectrum::firstStages (const float* data) noexcept
{
    const int half = size / 2;
    // Place i (a multiple of four) holds the pair at reversed[i]; places i + 1, i + 2
    // and i + 3 differ from it in the top bits of the reversal.
    const int toSecond = half / 2, toThird = half / 4, toFourth = 3 * half / 4;
    const float w2r = stageCos[0], w2i = stageSin[0];                                           // span 2
    const float w4r0 = stageCos[1], w4i0 = stageSin[1], w4r1 = stageCos[2], w4i1 = stageSin[2]; // span 4
    for (int i = 0; i < half; i += 4)
    {
        const int m = reversed[(size_t) i];
        float r0 = data[2 * m], i0 = data[2 * m + 1];
        float r1 = data[2 * (m + toSecond)], i1 = data[2 * (m + toSecond) + 1];
        float r2 = data[2 * (m + toThird)], i2 = data[2 * (m + toThird) + 1];
        float r3 = data[2 * (m + toFourth)], i3 = data[2 * (m + toFourth) + 1];
        butterfly (r0, i0, r1, i1, w2r, w2i);
        butterfly (r2, i2, r3, i3, w2r, w2i);
        butterfly (r0, i0, r2, i2, w4r0, w4i0);
        butterfly (r1, i1, r3, i3, w4r1, w4i1);
        real[(size_t) i] = r0;
        real[(size_t) i + 1] = r1;
        real[(size_t) i + 2] = r2;
        real[(size_t) i + 3] = r3;
        imag[(size_t) i] = i0;
        imag[(size_t) i + 1] = i1;
        imag[(size_t) i + 2] = i2;
        imag[(size_t) i + 3] = i3;
    }
}

void RealSpectrum::perform (float* data) noexcept
{
    const int half = size / 2;
    const float* wr = stageCos.data();
    const float* wi = stageSin.data();
    int span = 2;
    if (half >= 4)
    {
        // The stages of spans 2 and 4 in one pass, straight from the block: each four
        // places of the bit-reversed order take their pairs from where the reversal
        // puts them, and their butterflies are the stages' own steps, in registers.
        firstStages (data);
        span = 8;
        wr += 3;
        wi += 3;
    }
    else
    {
        for (int m = 0; m < half; ++m)
        {
            real[(size_t) reversed[(size_t) m]] = data[2 * m];
            imag[(size_t) reversed[(size_t) m]] = data[2 * m + 1];
        }
    }
    for (; span <= half; span *= 2)
    {
        const int h = span / 2;
        for (int i = 0; i < half; i += span)
            butterflies (real.data() + i, imag.data() + i, real.data() + i + h, imag.data() + i + h, wr, wi, h);
        wr += h;
        wi += h;
    }

    // With Z the transform of z[m] = x[2m] + i x[2m + 1], the even samples' spectrum
    // is (Z[k] + conj Z[-k]) / 2, the odd ones' (Z[k] - conj Z[-k]) / 2i, and
    // X[k] = even[k] + e^(-2 pi i k / size) odd[k]. Bin 0 pairs with itself, bin
    // k > 0 with half - k: those four at a time in vector lanes, Z[-k] read backwards,
    // each lane taking a bin's steps (and sqrt rounding as std::sqrt does).
    auto magnitude = [] (auto zr, auto zi, auto mr, auto mi, auto cosine, auto sine)
    {
        const auto evenRe = 0.5f * (zr + mr), evenIm = 0.5f * (zi - mi);
        const auto oddRe = 0.5f * (zi + mi), oddIm = -0.5f * (zr - mr);
        const auto re = evenRe + cosine * oddRe - sine * oddIm;
        const auto im = evenIm + cosine * oddIm + sine * oddRe;
        return re * re + im * im;
    };
    data[0] = std::sqrt (magnitude (real[0], imag[0], real[0], imag[0], twiddleCos[0], twiddleSin[0]));
    int k = 1;
    for (; k + (int) Bins::size <= half; k += (int) Bins::size)
    {
        const auto j = (size_t) (half - k - ((int) Bins::size - 1)); // the lowest of the lanes' partners
        auto backwards = [] (const Bins& v)
        { return xsimd::swizzle (v, xsimd::batch_constant<xsimd::batch<std::uint32_t, xsimd::sse2>, 3, 2, 1, 0> {}); };
        xsimd::sqrt (magnitude (Bins::load_unaligned (real.data() + k), Bins::load_unaligned (imag.data() + k),
                                backwards (Bins::load_unaligned (real.data() + j)),
                                backwards (Bins::load_unaligned (imag.data() + j)),
                                Bins::load_unaligned (twiddleCos.data() + k),
                                Bins::load_unaligned (twiddleSin.data() + k)))
            .store_unaligned (data + k);
    }
    for (; k < half; ++k)
    {
        const auto j = (size_t) (half - k);
        data[k] = std::sqrt (magnitude (real[(size_t) k], imag[(size_t) k], real[j], imag[j], twiddleCos[(size_t) k],
                                        twiddleSin[(size_t) k]));
    }
}
} // namespace t618::gui
