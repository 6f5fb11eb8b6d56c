#pragma once

#include "look/VersionWindowGui.h"

#include <optional>

namespace t618::gui
{
/** The about box over a blurred, veiled picture of the window. A request (from the
    menu) and a close (a press anywhere but on the box's link) only set the box's
    shown mode; the window's state tick applies a change, which also hides the
    window's controls while the box shows. The window adds the box as a child and
    paints the picture behind its children. Message thread only. */
class AboutOverlay
{
public:
    /** The box names the plug-in format the host loaded and the platform. */
    AboutOverlay (juce::AudioProcessor& owner, const juce::String& formatName, const juce::String& platformName);

    VersionWindowGui& getBox() noexcept { return aboutBox; }
    bool isShown() const noexcept { return aboutBox.shownMode != 0; }

    /** Asks for the box, over a blurred picture of the window taken now (unless the
        box is asked for already and has its picture). */
    void request (juce::Component& window);
    /** A press in the window: anywhere but on the link closes a shown box. Answers
        whether it closed it. */
    bool closeOnPress (const juce::Component* pressed);
    /** Applies a changed request: shows or hides the box and answers whether the
        window's controls are to be shown (true) or hidden (false); nothing when
        nothing changed. */
    std::optional<bool> applyRequest();

    /** The picture and its veil over the window's area, while the box is shown. */
    void paintBehind (juce::Graphics& g, juce::Rectangle<float> area) const;
    /** The box over the middle of a wide window, across the middle of a narrow one. */
    void place (int width, int height);

private:
    juce::Image snapshot;
    juce::Colour veilColour { 35, 35, 35 };
    VersionWindowGui aboutBox;

    JUCE_DECLARE_NON_COPYABLE (AboutOverlay)
};
} // namespace t618::gui
