#pragma once

#include "core/HelpSource.h"
#include "editor/EditorEnvironment.h"
#include "editor/HelpSnapshot.h"
#include "look/AlphaFader.h"

#include <functional>
#include <vector>

namespace t618::gui
{
/** The help line near the bottom of the window: a status message for a while, the
    blinking hunting line, or (while tooltips are on) the help of whatever the
    pointer is over or the control being dragged, fading from one text to the next.
    It keeps its texts, its fade and the status; the window ticks it, paints it over
    its children and says where the pointer is through the environment. Geometry
    in reference units of the 689-unit-high window. Message thread only. */
class HelpLine
{
public:
    /** What the line asks of the window around it. */
    struct Links
    {
        /** Starts (true) or stops the fade's tick of helpFadePeriodMs. */
        std::function<void (bool run)> runFade;
        std::function<bool()> isFadeRunning;
        /** The parameter id of the band the EQ display edits or shows, or empty. */
        std::function<juce::String()> plotParameterId;
    };

    static constexpr int helpFadePeriodMs = 10;
    static constexpr float helpFadeOutStep = 0.1f, helpFadeInStep = 1.0f / 18.0f;

    /** The window is the component the line is drawn on and repaints. */
    HelpLine (const core::HelpSource& source, const EditorEnvironment& environment, juce::Component& window,
              Links links);

    /** The line's font (the window sets it once its look is the default); its height
        is the process-wide fitted one. */
    void useFont (const juce::Font& typeface);

    /** A part whose every child is described by one help id (the preset bar, the menu). */
    void speakFor (const juce::Component& part, const juce::String& helpId);
    /** The help id of a component: its part's, else its own name. */
    juce::String helpIdFor (const juce::Component* component) const;

    /** The line's box for a window of that size laid out at width L (reference units). */
    void place (float width, float height, float layoutWidth);
    juce::Rectangle<float> getArea() const noexcept { return area; }

    /** Shows a status for durationMs, whatever the tooltip switch says. */
    void showStatus (const juce::String& text, int durationMs);
    /** Repaints the line once after a status ran out (the window's 100 ms tick). */
    void expireStatus();
    /** A press in the window: while a button stays down, that component keeps the line. */
    void notePress (const juce::String& componentName) { pressedHelpId = componentName; }
    /** The 30 ms tick: follows the pointer, the hunting line and the status. */
    void tick (bool hunting);
    /** One tick of the fade, catching up on late ticks. */
    void stepFade();
    /** Flips the process-wide tooltip switch and stores it for the user. */
    void toggleTooltips();

    /** Draws the box and the text over a window of that height. */
    void paint (juce::Graphics& g, float windowHeight, bool hunting, float huntBlinkLevel) const;
    /** Whether a text fits the line in a window of that height (the browser's fit test). */
    bool fits (const juce::String& text, float windowHeight) const;

    const juce::String& getHelpText() const noexcept { return helpText; }
    const juce::String& getShownHelpText() const noexcept { return shownHelpText; }
    const juce::String& getStatusText() const noexcept { return statusText; }
    float getAlpha() const noexcept { return fade.getLevel(); }
    float getFontHeight() const noexcept { return fontHeight; }

    /** The process-wide font height, fitted once by the first window. */
    static float fittedFontHeight (const core::HelpSource& source, const juce::Font& font);

private:
    bool isStatusShowing() const;
    /** The text shaped and ordered (a name in a script the framework draws letter by letter). */
    void paintShaped (juce::Graphics& g, const juce::String& text, const juce::Font& scaledFont, juce::Colour colour,
                      juce::Rectangle<float> textArea, float maxHeight) const;
    bool isFadingOut() const noexcept { return fade.getTarget() == 0.0f; }
    void repaint();
    void updateHelpText (juce::String helpId);
    void setHelpText (const juce::String& text, bool immediate);
    /** The control help of a topic for the values as they are now. */
    juce::String describe (int topic);

    const core::HelpSource& source;
    const EditorEnvironment& environment;
    juce::Component& window;
    const Links links;
    std::vector<std::pair<const juce::Component*, juce::String>> parts;

    juce::Font font;
    float fontHeight = 15.0f;
    juce::Rectangle<float> area;

    juce::String statusText;
    juce::uint32 statusExpiry = 0;
    bool statusRepaintPending = false;

    juce::String pressedHelpId, helpText, lastHelpId, targetHelpText, shownHelpText;
    bool helpInstant = false;
    AlphaFader fade { helpFadeInStep, helpFadeOutStep, 1.0f };
    bool lineShown = false;
    double lastFadeTime = 0.0;
    /** The last control help written and what it was written from: the pointer
        resting on a control does not write it again at every tick. */
    int describedTopic = -1;
    HelpInputs describedInputs;
    juce::String describedText;

    JUCE_DECLARE_NON_COPYABLE (HelpLine)
};
} // namespace t618::gui
