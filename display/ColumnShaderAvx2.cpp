/*
 * Instantiates the row shader for AVX2, giving shadeEight a plain function to call.
 */
#include "display/ColumnLanes.h"

namespace t618::gui::columnlanes
{
void shadeRowsAvx2 (const TraceLayer* layers, int count, int from, int to, void* column) noexcept
{
    shadeRows<xsimd::avx2> (layers, count, from, to, column);
}
} // namespace t618::gui::columnlanes

#include "dsp/SimdAvx2Unit.h"
