// The help line near the bottom of the window: a status message for a while, the
// blinking hunting line, or (while tooltips are on) the help of whatever the
// pointer is over or the control being dragged, fading from one text to the next.

#include "core/GlobalGuiSettings.h"
#include "editor/HelpLineText.h"
#include "editor/HelpSnapshot.h"
#include "editor/HelpTopics.h"
#include "editor/PluginEditor.h"

#include <cmath>

namespace t618::gui
{
namespace
{
// Ids for whole areas that share a help text. The plot's id is a placeholder that updateHelpText
// replaces with the display's current parameter.
const juce::String plotHelpId { "kPlot" }, presetHelpId { "kPreset" }, browserHelpId { "kPresetBrowser" },
    menuHelpId { "kMenu" };

constexpr double fadeStepMs = 10.0;
constexpr int maxFadeSteps = 20;
constexpr float boxCornerFraction = 0.003f;
constexpr float boxInset = 2.0f;
constexpr juce::uint32 boxOutlineColour = 0xff555555;
constexpr float boxOutlineOpacity = 0.7f;
constexpr float heightTolerance = 0.01f;

bool isInside (const juce::Component* c, const juce::Component* container)
{
    return c != nullptr && container != nullptr && (c == container || container->isParentOf (c));
}
} // namespace

void PluginEditor::showStatus (const juce::String& text, int durationMs)
{
    statusText = text;
    // The expiry is an absolute time: a message shown at 10000 for 3000 ms ends at 13000. Zero
    // stands for no message.
    statusExpiry = now() + (juce::uint32) durationMs;
    statusRepaintPending = true;
    repaintHelpLine();
}

void PluginEditor::repaintHelpLine()
{
    repaint (helpLineArea.toNearestInt());
}

juce::String PluginEditor::getHelpIdFor (juce::Component* component) const
{
    if (component == nullptr)
        return {};
    // The containers are tested before the name is used, so a child of the preset bar, browser or
    // menu gives the area's id and not its own name.
    if (isInside (component, bankBar.get()))
        return presetHelpId;
    if (isInside (component, bankBrowser.get()))
        return browserHelpId;
    if (isInside (component, &menu) || component == &const_cast<InlineMenu&> (menu).getBackdrop())
        return menuHelpId;
    return component->getName();
}

void PluginEditor::updateHelpText (juce::String id)
{
    // The order matters: the plot's id must become a parameter id before the alias is looked up.
    if (id == plotHelpId)
        id = display.getHelpParameterId();
    id = applySteppedFrequencyAlias (id);

    juce::String text;
    if (id.isNotEmpty())
    {
        // A fixed text wins; parameter values are collected only when there is none and the id has
        // a topic. An id with neither leaves the line empty.
        text = getFixedHelpText (id);
        if (text.isEmpty())
            if (const int topic = getHelpTopicForParameter (id); topic != -1)
            {
                collectHelpValues (processor, helpValues);
                text = joinControlHelp (makeControlHelp (topic, helpValues));
            }
    }

    // True only when the same control changed its text, as a value does during a drag; a move to
    // another control gives false and fades. It has to be worked out before lastHelpId and
    // helpText are overwritten below.
    helpInstant = id.isNotEmpty() && id == lastHelpId && text != helpText;
    lastHelpId = id;
    if (text != helpText)
    {
        helpText = text;
        repaintHelpLine();
    }
}

void PluginEditor::tickHelpLine()
{
    // While a button is down the pressed control keeps the line, and its text follows
    // its value at once: no empty id in between, which would make every value
    // change of a drag fade out and in again.
    if (mouseButtonDown())
        updateHelpText (pressedHelpId);
    else if (auto* c = environment.componentUnderMouse (*this))
        updateHelpText (getHelpIdFor (c));
    else
        updateHelpText ({});

    // Later blocks override earlier ones: a running status beats the hunting line, which beats the
    // help text. Both also show while tooltips are off.
    auto text = helpText;
    bool instant = helpInstant;
    bool visible = core::globalGuiSettings().tooltipsOn.load();
    if (panel.huntingActive)
    {
        text = huntingHelpText;
        instant = false;
        visible = true;
    }
    if (statusExpiry != 0 && now() < statusExpiry)
    {
        text = statusText;
        instant = false;
        visible = true;
    }

    // helpLineShown still holds the previous tick's answer here. A line that was hidden takes its
    // text at once at full level, since there is no old text in view to fade from.
    if (helpLineShown)
    {
        setHelpText (text, instant);
    }
    else
    {
        if (text != shownHelpText)
            repaintHelpLine();
        shownHelpText = text;
        targetHelpText = text;
        helpFade.setLevel (1.0f);
        stopTimer (helpFadeTimer);
    }
    helpLineShown = visible;
}

void PluginEditor::setHelpText (const juce::String& text, bool immediate)
{
    if (text == targetHelpText)
        return;
    targetHelpText = text;

    // A fade-out under way is not restarted. It goes on with the new target, and stepHelpFade
    // picks up whichever text is the target when it ends, so passing over several controls costs
    // one fade.
    if (isHelpFadingOut())
    {
        if (text == shownHelpText)
            helpFade.fadeTo (1.0f); // the shown text fades back in
        return;
    }
    if (immediate)
    {
        shownHelpText = text;
        repaintHelpLine();
        return;
    }
    helpFade.fadeTo (0.0f);
    // The clock starts with the fade; an older time would make the first step jump.
    lastFadeTime = environment.highResolutionMs();
    startTimer (helpFadeTimer, helpFadePeriodMs);
}

void PluginEditor::stepHelpFade()
{
    const double t = environment.highResolutionMs();
    // The step count follows elapsed time, so a late timer does not slow the fade: 34 ms gives 3
    // steps, 500 ms is cut from 50 to 20, and a very short gap still gives 1.
    const int steps = juce::jlimit (1, maxFadeSteps, (int) std::round ((t - lastFadeTime) / fadeStepMs));
    lastFadeTime = t;

    // The timer check ends the loop early when the fade-in completes with steps left over.
    for (int i = 0; i < steps && isTimerRunning (helpFadeTimer); ++i)
    {
        // Read before step(), because the branch below needs the direction the fade had when the
        // step began.
        const bool wasFadingOut = isHelpFadingOut();
        if (! helpFade.step())
            continue;
        if (wasFadingOut)
        {
            // Out of sight: the new text takes its place and fades in.
            shownHelpText = targetHelpText;
            helpFade.fadeTo (1.0f);
        }
        else
        {
            stopTimer (helpFadeTimer);
        }
    }
    repaintHelpLine();
}

void PluginEditor::paintOverChildren (juce::Graphics& g)
{
    if (isAboutShown())
        return;

    juce::String text;
    float f = 1.0f;
    // The same precedence as in tickHelpLine, decided again here because a status can run out
    // between the last tick and this paint.
    if (statusExpiry != 0 && now() < statusExpiry)
        text = statusText;
    else if (panel.huntingActive)
    {
        text = huntingHelpText;
        f = panel.huntBlink.getLevel();
    }
    else if (! core::globalGuiSettings().tooltipsOn.load())
        return;
    else
        text = helpText;

    const auto box = helpLineArea;
    const float corner = boxCornerFraction * (float) getHeight();
    const juce::Rectangle<float> inner (box.getX() + boxInset, box.getY() + boxInset,
                                        juce::jmax (0.0f, box.getWidth() - 2.0f * boxInset),
                                        juce::jmax (0.0f, box.getHeight() - 2.0f * boxInset));
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (inner, corner);
    g.setColour (juce::Colour (boxOutlineColour).withMultipliedAlpha (boxOutlineOpacity));
    g.drawRoundedRectangle (inner, corner, 1.0f);

    if (helpLineShown)
    {
        // The text on screen is still the outgoing one, so the blink level of the incoming hunting
        // line must not dim it.
        if (text != shownHelpText)
            f = 1.0f;
        text = shownHelpText;
        const float a = helpFade.getLevel();
        // Smooths the linear level at both ends: 0.25 becomes about 0.16, 0.5 stays 0.5, and 0 and
        // 1 are unchanged.
        f *= a * a * (3.0f - 2.0f * a);
    }

    const float s = (float) getHeight() / referenceHeight;
    const auto font = helpFont.withHeight (helpFontHeight * s);
    const auto area = HelpLineText::getHelpLineArea (s);
    // The small tolerance keeps rounding in the layout from shortening a text that just fits.
    const float maxHeight = HelpLineText::boxHeight * s + heightTolerance;

    const auto colour = juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, f));
    const auto centred = juce::Justification::horizontallyCentred;
    auto layout = HelpLineText::layout (text, font, area.getWidth(), centred, colour);
    if (layout.getHeight() > maxHeight)
    {
        // Too long for two lines at this size: shortened word by word.
        auto words = juce::StringArray::fromTokens (text, " ", {});
        // One word is dropped per pass and the dots are added afresh, so "a b c d" becomes "a b
        // c..." and then "a b...". The loop stops at one word even if that is still too high.
        while (words.size() > 1 && layout.getHeight() > maxHeight)
        {
            words.remove (words.size() - 1);
            layout = HelpLineText::layout (words.joinIntoString (" ") + "...", font, area.getWidth(), centred, colour);
        }
    }

    const float h = layout.getHeight();
    // Centred by height: an area 40 high with a layout of 30 starts 5 below the area's top.
    layout.draw (g, { area.getX(), area.getY() + area.getHeight() / 2.0f - h / 2.0f, area.getWidth(), h });
}

bool PluginEditor::helpTextFits (const juce::String& text) const
{
    // Uses the same font, height and scale as paintOverChildren, so the answer matches what is
    // drawn at the current window size.
    return HelpLineText::fits (text, helpFont, helpFontHeight, (float) getHeight() / referenceHeight);
}
} // namespace t618::gui
