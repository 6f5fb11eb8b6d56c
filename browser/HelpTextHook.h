#pragma once

#include <functional>

namespace t618::gui
{
/** Whether help texts are on: set by every editor to answer the user's help-texts
    setting; empty until an editor sets it (message thread). */
extern std::function<bool()> tooltipEnabledHook;

/** True when the hook is empty or answers true. */
bool areHelpTextsEnabled();
} // namespace t618::gui
