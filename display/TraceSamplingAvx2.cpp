/*
 * Runs the shared column sampler on SSE4.2 batches, passing its arguments on unchanged.
 */
#include "display/SamplingLanes.h"

namespace t618::gui::tracesampling
{
void sampleColumnsAvx2 (const Line& line, TraceSamples* out, Span* spanOut, int width) noexcept
{
    sampleColumns<xsimd::sse4_2> (line, out, spanOut, width);
}
} // namespace t618::gui::tracesampling
