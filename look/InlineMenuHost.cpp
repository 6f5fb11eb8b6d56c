/*
 * Walks up from the component's parent, so a component that is itself a host is not its own
 * answer.
 */
#include "look/InlineMenuHost.h"

namespace t618::gui
{
InlineMenuHost* InlineMenuHost::findFor (const juce::Component& component)
{
    for (auto* c = component.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* host = dynamic_cast<InlineMenuHost*> (c))
            return host;
    return nullptr;
}
} // namespace t618::gui
