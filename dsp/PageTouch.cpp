#include "dsp/PageTouch.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older headers lack the name
#endif

namespace t618::dsp
{
void touchPages (void* data, std::size_t bytes) noexcept
{
    if (data == nullptr || bytes == 0)
        return;

    static const auto pageSize = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    // Every page the range reaches holds some of it, so each is mapped: the range
    // can be widened to whole pages without reaching past the mapping.
    const auto first = (std::uintptr_t) data & ~(pageSize - 1);
    const auto end = (std::uintptr_t) data + bytes;
    if (madvise ((void*) first, end - first, MADV_POPULATE_WRITE) == 0)
        return;

    // An older kernel: a write of what is there to one byte of each page.
    auto* const bytesIn = static_cast<volatile unsigned char*> (data);
    for (std::uintptr_t p = (std::uintptr_t) data; p < end; p = (p & ~(pageSize - 1)) + pageSize)
    {
        const auto i = p - (std::uintptr_t) data;
        bytesIn[i] = bytesIn[i];
    }
}
} // namespace t618::dsp
