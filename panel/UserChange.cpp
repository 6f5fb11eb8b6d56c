#include "panel/UserChange.h"

#include <optional>

namespace t618::gui::UserChange
{
bool wouldChange (const juce::Slider& slider, double value)
{
    // Compared before the range snaps it: a value the snap brings back to the
    // current one costs an empty gesture, never a change without one.
    return value != slider.getValue();
}

void setValue (juce::Slider& slider, double value, bool gestureOpen)
{
    if (! wouldChange (slider, value))
        return;
    std::optional<juce::Slider::ScopedDragNotification> gesture;
    if (! gestureOpen)
        gesture.emplace (slider);
    slider.setValue (value, juce::sendNotificationSync);
}
} // namespace t618::gui::UserChange
