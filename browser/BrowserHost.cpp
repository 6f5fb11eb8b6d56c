#include "browser/BrowserHost.h"

namespace t618::gui
{
BrowserHost* BrowserHost::findFor (const juce::Component& c)
{
    for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* host = dynamic_cast<BrowserHost*> (p))
            return host;
    return nullptr;
}
} // namespace t618::gui
