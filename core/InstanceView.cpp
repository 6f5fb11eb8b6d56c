/*
 * Fills a snapshot with the parameter rows' values first, then hands it to the chains to add
 * theirs; both bodies need SignalChains complete.
 */
#include "core/InstanceView.h"

#include "core/SignalChains.h"

namespace t618::core
{
ControlSnapshot InstanceView::getControlSnapshot() const noexcept
{
    ControlSnapshot snapshot;
    for (int i = 0; i < param::count; ++i)
        snapshot.values[(size_t) i] = parts.rows.value ((param::Index) i);
    parts.chains.readInto (snapshot);
    return snapshot;
}

WindowChains& InstanceView::getWindowChains() noexcept
{
    return parts.chains;
}
} // namespace t618::core
