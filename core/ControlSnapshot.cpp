/*
 * Answers from the copied values alone whether a band's gain is forced and whether a control's
 * section runs.
 */
#include "core/ControlSnapshot.h"

#include "core/SignalChains.h"

namespace t618::core
{
static_assert (ControlSnapshot::numSections == dsp::ChainControls::numEngageFlags,
               "one engage flag of the snapshot per section of the chains");

bool ControlSnapshot::isHunted (int band) const noexcept
{
    return band::isPeaking (band) && band == huntedBand && huntMode != WindowChains::huntOff;
}

bool ControlSnapshot::isEngaged (const juce::String& controlId) const noexcept
{
    const int i = SignalChains::engageIndexOf (controlId);
    // The negative index is tested first, since the cast would make it a huge subscript.
    return i < 0 || engaged[(size_t) i];
}
} // namespace t618::core
