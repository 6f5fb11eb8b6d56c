#include "display/RealSpectrum.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace t618::gui
{
namespace
{
/** One stage's butterflies over a span: a[j] + w[j] b[j] and a[j] - w[j] b[j]. The
    four halves never overlap, which lets the compiler run them in vector lanes. */
void butterflies (float* __restrict ar, float* __restrict ai, float* __restrict br, float* __restrict bi,
                  const float* __restrict wr, const float* __restrict wi, int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        const float vr = br[j] * wr[j] - bi[j] * wi[j];
        const float vi = br[j] * wi[j] + bi[j] * wr[j];
        const float ur = ar[j], ui = ai[j];
        ar[j] = ur + vr;
        ai[j] = ui + vi;
        br[j] = ur - vr;
        bi[j] = ui - vi;
    }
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
    twiddles.resize ((size_t) half);
    for (int k = 0; k < half; ++k)
    {
        const double angle = -2.0 * juce::MathConstants<double>::pi * (double) k / (double) size;
        twiddles[(size_t) k] = { (float) std::cos (angle), (float) std::sin (angle) };
    }
}

void RealSpectrum::perform (float* data) noexcept
{
    const int half = size / 2;
    for (int m = 0; m < half; ++m)
    {
        real[(size_t) reversed[(size_t) m]] = data[2 * m];
        imag[(size_t) reversed[(size_t) m]] = data[2 * m + 1];
    }
    const float* wr = stageCos.data();
    const float* wi = stageSin.data();
    for (int span = 2; span <= half; span *= 2)
    {
        const int h = span / 2;
        for (int i = 0; i < half; i += span)
            butterflies (real.data() + i, imag.data() + i, real.data() + i + h, imag.data() + i + h, wr, wi, h);
        wr += h;
        wi += h;
    }

    // With Z the transform of z[m] = x[2m] + i x[2m + 1], the even samples' spectrum
    // is (Z[k] + conj Z[-k]) / 2, the odd ones' (Z[k] - conj Z[-k]) / 2i, and
    // X[k] = even[k] + e^(-2 pi i k / size) odd[k].
    for (int k = 0; k < half; ++k)
    {
        const int j = (half - k) % half;
        const float zr = real[(size_t) k], zi = imag[(size_t) k], mr = real[(size_t) j], mi = imag[(size_t) j];
        const float evenRe = 0.5f * (zr + mr), evenIm = 0.5f * (zi - mi);
        const float oddRe = 0.5f * (zi + mi), oddIm = -0.5f * (zr - mr);
        const auto w = twiddles[(size_t) k];
        const float re = evenRe + w.real() * oddRe - w.imag() * oddIm;
        const float im = evenIm + w.real() * oddIm + w.imag() * oddRe;
        data[k] = std::sqrt (re * re + im * im);
    }
}
} // namespace t618::gui
