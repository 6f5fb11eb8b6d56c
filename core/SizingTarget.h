#pragma once

#include "core/SessionWindowState.h"

namespace t618::core
{
/** What the window's sizing keeps in the instance: the stored layout and size in
    the window state, and the open window's layout width in reference units (1092
    wide, 372 narrow), kept between openings outside the session state.
    InstanceWindow is the one implementation. Message thread. */
class SizingTarget
{
public:
    virtual ~SizingTarget() = default;

    virtual SessionWindowState& getSessionWindowState() noexcept = 0;
    virtual float getLayoutWidth() const noexcept = 0;
    virtual void setLayoutWidth (float width) noexcept = 0;
};
} // namespace t618::core
