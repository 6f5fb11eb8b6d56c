/*
 * Instantiates the shared boundColumns template for AVX2 behind an ordinary function.
 */
#include "display/ColumnBounds.h"

namespace t618::gui::columnbounds
{
void boundColumnsAvx2 (const Columns& columns) noexcept
{
    boundColumns<xsimd::avx2> (columns);
}
} // namespace t618::gui::columnbounds
