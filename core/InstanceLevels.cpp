/*
 * Keeps the channel-count callback, which each level reading asks afresh.
 */
#include "core/InstanceLevels.h"

namespace t618::core
{
InstanceLevels::InstanceLevels (std::function<int()> inputChannelCount) : inputChannels (std::move (inputChannelCount))
{
}
} // namespace t618::core
