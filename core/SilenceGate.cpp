#include "core/SilenceGate.h"

#include <cmath>

namespace t618::core
{
void SilenceGate::prepare (double sampleRate) noexcept
{
    resting = false;
    quietSamples = 0;
    restAfterSamples = (long long) std::ceil (restSeconds * sampleRate);
    wakeRequested.store (false, std::memory_order_relaxed);
}

bool SilenceGate::takeRest (bool inputSilent) noexcept
{
    // Read only when it may matter: a plain load, no locked exchange, on every block.
    if (inputSilent && ! wakeRequested.load (std::memory_order_acquire))
        return true;
    resting = false;
    quietSamples = 0;
    return false;
}

void SilenceGate::noteRun (bool inputSilent, double outputPeak, int numSamples) noexcept
{
    // The exchange only after a change: a plain load on every other block.
    if (wakeRequested.load (std::memory_order_relaxed) && wakeRequested.exchange (false, std::memory_order_acquire))
    {
        quietSamples = 0;
        return;
    }
    // NaN is not quiet.
    if (! inputSilent || ! (outputPeak < quietLevel))
    {
        quietSamples = 0;
        return;
    }
    quietSamples += numSamples;
    resting = quietSamples >= restAfterSamples;
}
} // namespace t618::core
