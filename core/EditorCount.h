#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace t618::core
{
/** The editors made on an instance and not yet deleted, counted without the
    framework's editor lock: a host making an editor holds that lock while
    createEditor wakes the instance (which takes the standby watch's lock), so a
    round under the watch's lock must not take it. Message thread, but for any(). */
class EditorCount : public juce::ComponentListener
{
public:
    void add (juce::Component& editor);
    bool any() const noexcept { return count.load() > 0; }
    void componentBeingDeleted (juce::Component& editor) override;

private:
    std::atomic<int> count { 0 };
};
} // namespace t618::core
