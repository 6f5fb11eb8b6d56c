#pragma once

// A double's bits, for tests that hold a fast path to its reference bit for bit
// (NaN payloads and signed zeros included, which == would not tell apart).

#include <cstdint>
#include <cstring>

namespace t618test
{
inline std::uint64_t bitsOf (double v)
{
    std::uint64_t w;
    std::memcpy (&w, &v, sizeof (w));
    return w;
}
} // namespace t618test
