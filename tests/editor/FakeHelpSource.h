#pragma once

#include "common/TableParameters.h"
#include "core/HelpSource.h"
#include "core/InstanceWindow.h"

namespace t618test
{
/** The parameters' plain values as a snapshot, with no chain: nothing hunted or soloed. */
inline t618::core::ControlSnapshot plainSnapshot (const t618::core::ParameterRows& rows)
{
    t618::core::ControlSnapshot snapshot;
    for (int i = 0; i < t618::param::count; ++i)
        snapshot.values[(size_t) i] = rows.value (t618::param::Index (i));
    return snapshot;
}

/** Stands in for the instance the help texts are written from: the host
    parameters of the parameter table on a processor that does nothing, the
    controls as their plain values (no chain: nothing hunted or soloed) and the
    window state on a lock of its own. */
struct FakeHelpSource : TableParameters, t618::core::HelpSource
{
    t618::core::ControlSnapshot getControlSnapshot() const noexcept override { return plainSnapshot (rows); }
    const t618::core::InstanceWindow& getWindow() const noexcept override { return window; }
    const t618::core::ParameterRows& getParameterRows() const noexcept override { return rows; }

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    t618::core::InstanceWindow& getWindow() noexcept { return window; }

    t618::core::ParameterRows rows { parameters };
    juce::CriticalSection stateLock;
    t618::core::InstanceWindow window { parameters, stateLock };
};
} // namespace t618test
