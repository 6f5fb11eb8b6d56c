#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>

namespace t618::dsp
{
/** Makes every page under [data, data + bytes) present and writable now, keeping
    what it holds, so that the audio thread's first write there is not a page fault
    (which can wait on the process's memory map). Memory fresh from the system is
    only reserved until then. One system call for the whole range where the kernel
    populates ranges (Linux 5.14 on): many times cheaper than a fault per page, which
    is what writing zeros over it costs. Elsewhere, one write per page.
    For preparations, never the audio thread. */
void touchPages (void* data, std::size_t bytes) noexcept;

/** touchPages over each channel of the buffer. */
template <typename Sample>
void touchChannels (juce::AudioBuffer<Sample>& buffer) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        touchPages (buffer.getWritePointer (c), sizeof (Sample) * (std::size_t) buffer.getNumSamples());
}
} // namespace t618::dsp
