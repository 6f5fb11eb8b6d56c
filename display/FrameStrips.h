#pragma once

#include "display/ColumnRows.h"
#include "dsp/SimdDispatch.h"

#include <cstddef>
#include <cstdint>

namespace t618::gui
{
/** Composes the analyser's traces into the display's frame row by row, eight pixel
    columns at a time in vector registers (AVX2). The traces are kept by column, but
    the frame, the background and the overlay are stored by row: across a row their
    pixels lie side by side, and the framework's integer blend is done for eight at
    once, step for step the same arithmetic, so every pixel comes out as one at a
    time would. Only where the processor has AVX2 (dsp/SimdDispatch.h); elsewhere
    the caller composes column by column. */
struct FrameStrips
{
    static constexpr int columnsPerStrip = 8;

    /** Each image's pixel at the traces' (0, 0) and its line stride: the frame and
        the background RGB, the overlay ARGB. */
    struct Planes
    {
        std::uint8_t* frame = nullptr;
        const std::uint8_t* background = nullptr;
        const std::uint8_t* overlay = nullptr;
        std::ptrdiff_t frameLine = 0, backgroundLine = 0, overlayLine = 0;
    };

    /** The traces as drawn, per column: clear above its edge rows, its edge pixels
        (premultiplied native ARGB words, edgeStart[c] onwards in edges), the one
        colour solid below them; and the rows that may have changed since the frame
        was last composed. */
    struct Columns
    {
        const ColumnRows* edgeRows = nullptr;
        const int* edgeStart = nullptr;
        const void* edges = nullptr;
        std::uint32_t solid = 0;
        const ColumnRows* mayHaveChanged = nullptr;
    };

    /** Composes, in the columns [0, count) (count a multiple of columnsPerStrip), every
        row some column of its strip may have changed in, as the background with the
        trace and then the overlay blended over it. A row a column did not change in is
        composed again to what the frame holds already. */
    static void compose (const Planes& planes, const Columns& columns, int count) noexcept;

    /** compose where the level in use has it, else null. */
    static constexpr dsp::simd::PerLevel<decltype (&compose)> byLevel { nullptr, &compose, &compose };
};
} // namespace t618::gui
