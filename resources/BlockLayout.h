#pragma once

// The layout of an embedded image, shared by the build's layout tool that writes
// it and the decoder that reads it (BlockedPng): an 8-bit RGBA PNG with one IDAT
// chunk whose rows are compressed in blocks, the compressor flushed in full
// before each block and no block's first row filtered against the row above, and
// a private chunk that says where in the IDAT data each block starts.

namespace t618::resources::blocks
{
/** The index chunk: ancillary, private, not safe to copy (it describes the IDAT
    data). Its data: the rows per block, then each block's start in the IDAT data,
    all 32-bit big-endian. */
inline constexpr const char* indexChunkType = "tbLK";

/** Bytes of a pixel: red, green, blue and alpha. */
inline constexpr int pixelBytes = 4;
} // namespace t618::resources::blocks
