/*
 * Stores one shared hook and consults it on each query.
 */
#include "browser/HelpTextHook.h"

namespace t618::gui
{
std::function<bool()> tooltipEnabledHook;

bool areHelpTextsEnabled()
{
    // The empty test must come first: calling an empty std::function throws.
    return ! tooltipEnabledHook || tooltipEnabledHook();
}
} // namespace t618::gui
