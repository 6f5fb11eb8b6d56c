#pragma once

#include "core/ControlSnapshot.h"
#include "core/InstanceWindow.h"
#include "core/ParameterRows.h"

namespace t618::core
{
/** What the window's help texts are written from: the controls as a snapshot, the
    window state's switches, and the host parameters with their ranges and
    defaults. InstanceView is the one implementation; the window's tests stand in
    their own. Message thread. */
class HelpSource
{
public:
    virtual ~HelpSource() = default;

    virtual ControlSnapshot getControlSnapshot() const noexcept = 0;
    /** The window's entries the texts read (layout, meter mode). */
    virtual const InstanceWindow& getWindow() const noexcept = 0;
    virtual const ParameterRows& getParameterRows() const noexcept = 0;
};
} // namespace t618::core
