#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
/** The layer behind an open inline panel: a darkened, blurred picture of the
    browser with a shadow around the panel. It swallows clicks on the browser. */
class SaveScrim : public juce::Component
{
public:
    SaveScrim();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override {}

    /** A quarter-size, blurred copy of picture. */
    static juce::Image makeBlurredSnapshot (const juce::Image& picture);

    /** Shows the blurred picture over area with a shadow around panel (in the same coordinates). */
    void cover (juce::Image blurredPicture, juce::Rectangle<int> area, juce::Rectangle<int> panel);
    /** Hides the scrim and drops its picture. */
    void uncover();

private:
    juce::Image snapshot;
    juce::Rectangle<int> panelArea;
};
} // namespace t618::gui
