/*
 * Chooses the help line's text, fades from one text to the next and paints it. On each tick() the
 * pressed or hovered control gives an id, updateHelpText() turns the id into text, and
 * setHelpText() starts a fade that stepFade() then advances. targetHelpText is the text the line
 * is heading for and shownHelpText the one being painted; in a fade the first replaces the second
 * only once the line is invisible. A status message wins over the hunting text, and that wins over
 * a control's help.
 */
#include "editor/HelpLine.h"

#include "bank/SettingsFile.h"
#include "core/GlobalGuiSettings.h"
#include "editor/HelpLineText.h"
#include "editor/HelpTextCollection.h"
#include "editor/HelpTopics.h"
#include "editor/WindowGeometry.h"
#include "look/ScriptText.h"

#include <cmath>
#include <mutex>

namespace t618::gui
{
namespace
{
const juce::String plotHelpId { "kPlot" };

constexpr double fadeStepMs = 10.0;
constexpr int maxFadeSteps = 20;
constexpr float boxCornerFraction = 0.003f;
constexpr float boxInset = 2.0f;
constexpr juce::uint32 boxOutlineColour = 0xff555555;
constexpr float boxOutlineOpacity = 0.7f;
constexpr float heightTolerance = 0.01f;

bool isInside (const juce::Component* c, const juce::Component* container)
{
    // The equality test is needed because isParentOf() is false for the component itself.
    return c != nullptr && container != nullptr && (c == container || container->isParentOf (c));
}
} // namespace

HelpLine::HelpLine (const core::HelpSource& s, const EditorEnvironment& env, juce::Component& w, Links l)
    : source (s), environment (env), window (w), links (std::move (l))
{
}

void HelpLine::useFont (const juce::Font& typeface)
{
    font = typeface;
    // Kept in reference units; paint() multiplies it by the window's scale.
    fontHeight = fittedFontHeight (source, font);
}

float HelpLine::fittedFontHeight (const core::HelpSource& s, const juce::Font& f)
{
    static std::once_flag once;
    static float height = HelpLineText::largestFontHeight;
    // Fitted once per process over all help texts, as measuring them is work no further window
    // needs to repeat. The first caller's source and font therefore decide the height for every
    // later one.
    std::call_once (once, [&] { height = HelpLineText::fitFontHeight (collectAllHelpTexts (s), f); });
    return height;
}

void HelpLine::speakFor (const juce::Component& part, const juce::String& helpId)
{
    // helpIdFor() takes the first match in this order, so an inner part must be registered before
    // a part that contains it.
    parts.emplace_back (&part, helpId);
}

juce::String HelpLine::helpIdFor (const juce::Component* component) const
{
    if (component == nullptr)
        return {};
    for (const auto& [part, helpId] : parts)
        if (isInside (component, part))
            return helpId;
    // Outside the registered parts a component's own name serves as its help id.
    return component->getName();
}

void HelpLine::place (float width, float height, float layoutWidth)
{
    const float L = layoutWidth, H = WindowGeometry::referenceHeight;
    // Horizontal values scale with the current layout's width and vertical ones with the reference
    // height, so a window twice as wide as layoutWidth doubles x and width only.
    area = { HelpLineText::boxX * width / L, HelpLineText::boxY * height / H, HelpLineText::boxWidth * width / L,
             HelpLineText::boxHeight * height / H };
}

void HelpLine::repaint()
{
    window.repaint (area.toNearestInt());
}

//==============================================================================
bool HelpLine::isStatusShowing() const
{
    return statusExpiry != 0 && environment.millisecondCounter() < statusExpiry;
}

void HelpLine::showStatus (const juce::String& text, int durationMs)
{
    statusText = text;
    // An expiry of 0 stands for no status. The pending flag lets expireStatus() repaint once when
    // the time is up, since the passing of time alone redraws nothing.
    statusExpiry = environment.millisecondCounter() + (juce::uint32) durationMs;
    statusRepaintPending = true;
    repaint();
}

void HelpLine::expireStatus()
{
    if (statusRepaintPending && (statusExpiry == 0 || environment.millisecondCounter() >= statusExpiry))
    {
        statusRepaintPending = false;
        repaint();
    }
}

void HelpLine::toggleTooltips()
{
    auto& tooltips = core::globalGuiSettings().tooltipsOn;
    const bool on = ! tooltips.load();
    tooltips.exchange (on);
    bank::storeSetting (core::settingsKeys::tooltipOn, on ? 1 : 0);
    repaint();
}

//==============================================================================
void HelpLine::updateHelpText (juce::String id)
{
    // The plot has no help of its own; it borrows that of the parameter the window names.
    if (id == plotHelpId)
        id = links.plotParameterId();
    id = applySteppedFrequencyAlias (id);

    juce::String text;
    if (id.isNotEmpty())
    {
        // A fixed text wins. Only without one is a text built from the current values, and a topic
        // of -1 leaves the line empty.
        text = getFixedHelpText (id);
        if (text.isEmpty())
            if (const int topic = getHelpTopicForParameter (id); topic != -1)
                text = describe (topic);
    }

    // The same id with a new text means the control's value changed, which is shown without a
    // fade; moving to another control fades. This must come before lastHelpId and helpText are
    // overwritten, as it compares with the previous tick.
    helpInstant = id.isNotEmpty() && id == lastHelpId && text != helpText;
    lastHelpId = id;
    if (text != helpText)
    {
        helpText = text;
        repaint();
    }
}

juce::String HelpLine::describe (int topic)
{
    const auto inputs = readHelpInputs (source);
    // Resting on a control asks for the same text each tick, so it is rebuilt only when the topic
    // or the inputs differ.
    if (topic != describedTopic || inputs != describedInputs)
    {
        HelpValues values;
        collectHelpValues (inputs, values);
        describedText = joinControlHelp (makeControlHelp (topic, values));
        describedTopic = topic;
        describedInputs = inputs;
    }
    return describedText;
}

void HelpLine::tick (bool hunting)
{
    // While a button is down the pressed control keeps the line, and its text follows
    // its value at once: no empty id in between, which would make every value
    // change of a drag fade out and in again.
    if (environment.isMouseButtonDown())
        updateHelpText (pressedHelpId);
    else if (auto* c = environment.componentUnderMouse (window))
        updateHelpText (helpIdFor (c));
    else
        updateHelpText ({});

    auto text = helpText;
    bool instant = helpInstant;
    bool visible = core::globalGuiSettings().tooltipsOn.load();
    // Hunting and then status replace what was chosen before, so the later block wins. Both show
    // the line even with tooltips off, and both fade in place of an instant change.
    if (hunting)
    {
        text = huntingHelpText;
        instant = false;
        visible = true;
    }
    if (isStatusShowing())
    {
        text = statusText;
        instant = false;
        visible = true;
    }

    // lineShown still holds the previous tick's answer here. A line that was hidden takes its text
    // at full strength at once, because there is no old text on screen to fade out.
    if (lineShown)
    {
        setHelpText (text, instant);
    }
    else
    {
        if (text != shownHelpText)
            repaint();
        shownHelpText = text;
        targetHelpText = text;
        fade.setLevel (1.0f);
        links.runFade (false);
    }
    lineShown = visible;
}

void HelpLine::setHelpText (const juce::String& text, bool immediate)
{
    // A fade already heading for this text must not be started again.
    if (text == targetHelpText)
        return;
    targetHelpText = text;

    // Only the target changes during a fade-out; stepFade() picks it up at the bottom. If B and
    // then C are asked for while A fades out, C follows A and B is never seen.
    if (isFadingOut())
    {
        if (text == shownHelpText)
            fade.fadeTo (1.0f); // the shown text fades back in
        return;
    }
    if (immediate)
    {
        shownHelpText = text;
        repaint();
        return;
    }
    fade.fadeTo (0.0f);
    // Set at the start, or the first step would count all the time since the previous fade.
    lastFadeTime = environment.highResolutionMs();
    links.runFade (true);
}

void HelpLine::stepFade()
{
    const double t = environment.highResolutionMs();
    // Steps follow the clock, not the number of callbacks: 34 ms make 3 steps. At least one is
    // taken, and after a stall at most 20.
    const int steps = juce::jlimit (1, maxFadeSteps, (int) std::round ((t - lastFadeTime) / fadeStepMs));
    lastFadeTime = t;

    // The running test is repeated because a step inside the loop can finish the fade.
    for (int i = 0; i < steps && links.isFadeRunning(); ++i)
    {
        // Asked before the step, since reaching the target may change the answer.
        const bool wasFadingOut = isFadingOut();
        if (! fade.step())
            continue;
        if (wasFadingOut)
        {
            // Out of sight: the new text takes its place and fades in.
            shownHelpText = targetHelpText;
            fade.fadeTo (1.0f);
        }
        else
        {
            // Fully faded in, so the timer has nothing left to do.
            links.runFade (false);
        }
    }
    repaint();
}

//==============================================================================
void HelpLine::paint (juce::Graphics& g, float windowHeight, bool hunting, float huntBlinkLevel) const
{
    // Drawn over the whole window: most repaints (the traces, the meters) lie elsewhere.
    if (! g.clipRegionIntersects (area.getSmallestIntegerContainer().expanded (1)))
        return;
    juce::String text;
    float f = 1.0f;
    if (isStatusShowing())
        text = statusText;
    else if (hunting)
    {
        text = huntingHelpText;
        f = huntBlinkLevel;
    }
    else if (! core::globalGuiSettings().tooltipsOn.load())
        return;
    else
        text = helpText;

    const auto box = area;
    const float corner = boxCornerFraction * windowHeight;
    // The inset is taken from both sides, and a very small box ends at size 0 instead of a
    // negative one.
    const juce::Rectangle<float> inner (box.getX() + boxInset, box.getY() + boxInset,
                                        juce::jmax (0.0f, box.getWidth() - 2.0f * boxInset),
                                        juce::jmax (0.0f, box.getHeight() - 2.0f * boxInset));
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (inner, corner);
    g.setColour (juce::Colour (boxOutlineColour).withMultipliedAlpha (boxOutlineOpacity));
    g.drawRoundedRectangle (inner, corner, 1.0f);

    if (lineShown)
    {
        // The text on screen is still the old one, so the blink level meant for the new text is
        // not applied to it.
        if (text != shownHelpText)
            f = 1.0f;
        text = shownHelpText;
        const float a = fade.getLevel();
        // Eases the linear level at both ends: 0.25 becomes about 0.16, while 0, 0.5 and 1 stay as
        // they are.
        f *= a * a * (3.0f - 2.0f * a);
    }

    const float s = windowHeight / WindowGeometry::referenceHeight;
    const auto scaledFont = font.withHeight (fontHeight * s);
    const auto textArea = HelpLineText::getHelpLineArea (s);
    // The tolerance keeps a text that fits exactly from being shortened through float rounding.
    const float maxHeight = HelpLineText::boxHeight * s + heightTolerance;

    const auto colour = juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, f));
    // Text that needs shaping takes its own path; null means the framework's layout can draw it.
    if (ScriptText::shapeIfNeeded (text, scaledFont) != nullptr)
    {
        paintShaped (g, text, scaledFont, colour, textArea, maxHeight);
        return;
    }
    const auto centred = juce::Justification::horizontallyCentred;
    auto layout = HelpLineText::layout (text, scaledFont, textArea.getWidth(), centred, colour);
    if (layout.getHeight() > maxHeight)
    {
        // Too long for two lines at this size: shortened word by word.
        auto words = juce::StringArray::fromTokens (text, " ", {});
        // The first word is never removed, so the loop ends even if that word alone is too tall.
        while (words.size() > 1 && layout.getHeight() > maxHeight)
        {
            words.remove (words.size() - 1);
            layout = HelpLineText::layout (words.joinIntoString (" ") + "...", scaledFont, textArea.getWidth(), centred,
                                           colour);
        }
    }

    const float h = layout.getHeight();
    // Centred vertically by hand from the layout's final height, after any shortening.
    layout.draw (g,
                 { textArea.getX(), textArea.getY() + textArea.getHeight() / 2.0f - h / 2.0f, textArea.getWidth(), h });
}

void HelpLine::paintShaped (juce::Graphics& g, const juce::String& text, const juce::Font& scaledFont,
                            juce::Colour colour, juce::Rectangle<float> textArea, float maxHeight) const
{
    // As the framework's layout below: wrapped by words, shortened word by word
    // with "..." while it needs more than the box's lines.
    const auto tooTall = [&] (const auto& lines) { return (float) lines.size() * scaledFont.getHeight() > maxHeight; };
    auto lines = ScriptText::wrap (text, scaledFont, textArea.getWidth());
    if (tooTall (lines))
    {
        auto words = juce::StringArray::fromTokens (text, " ", {});
        while (words.size() > 1 && tooTall (lines))
        {
            words.remove (words.size() - 1);
            // Wrapped anew for every removed word, because the dots take up width too and can move
            // a line break.
            lines = ScriptText::wrap (words.joinIntoString (" ") + "...", scaledFont, textArea.getWidth());
        }
    }
    g.setColour (colour);
    g.setFont (scaledFont);
    ScriptText::drawLines (g, lines, textArea, juce::Justification::centred);
}

bool HelpLine::fits (const juce::String& text, float windowHeight) const
{
    // Measured at the scale paint() would use for this window height, so the answer matches what
    // is drawn.
    return HelpLineText::fits (text, font, fontHeight, windowHeight / WindowGeometry::referenceHeight);
}
} // namespace t618::gui
