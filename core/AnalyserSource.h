#pragma once

#include "core/AnalyserTap.h"

namespace t618::core
{
/** What the EQ display's analyser drains: the block before and after the chain,
    and the FFT order that fits the prepared block size. Message thread, but for
    the taps' producer side. */
class AnalyserSource
{
public:
    virtual ~AnalyserSource() = default;

    virtual AnalyserTap& analyserIn() noexcept = 0;
    virtual AnalyserTap& analyserOut() noexcept = 0;
    virtual int getAnalyserFftOrder() const noexcept = 0;
};
} // namespace t618::core
