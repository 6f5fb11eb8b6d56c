/*
 * Draws the preset name between two arrow boxes and turns clicks into onStep and onToggleBrowser
 * calls. resized() computes the three boxes that both painting and hit testing use, so a click
 * lands where the box was drawn. The name and the changed mark are pushed in through setters,
 * while the missing mark is found by the timer, which looks at the file on disk. Sizes derive from
 * the bar's height, not its width.
 */
#include "browser/PresetBar.h"

#include "browser/BrowserPalette.h"
#include "look/Rounding.h"
#include "look/ScriptText.h"

namespace t618::gui
{
namespace
{
const juce::String deletedMark = " (deleted)";
constexpr float missingAlpha = 199.0f / 255.0f;

} // namespace

PresetBar::PresetBar (core::PresetTarget& p) : presetTarget (p)
{
    setMouseClickGrabsKeyboardFocus (false);
    startTimer (timerPeriodMs);
    // Run once by hand, so a missing file is known at once and not after the first full period.
    timerCallback();
}

void PresetBar::setPresetName (const juce::String& name)
{
    if (name == presetName)
        return;
    presetName = name;
    repaint();
}

void PresetBar::setModified (bool isModified)
{
    if (isModified == modified)
        return;
    modified = isModified;
    repaint();
}

void PresetBar::resized()
{
    const auto u = unit();
    // At a height of 21 the unit is 1: the arrow boxes are 20 wide and the name box starts at 22.
    const auto a = roundHalfEven (20.0f * u);
    const auto w = getWidth(), h = getHeight();
    const auto lw = juce::jmin (a, w);
    // The right arrow gets what the left one leaves: 30 pixels with a = 20 give 20 and 10, and the
    // name box shrinks to 0.
    const auto rw = juce::jmin (a, w - lw);
    const auto m = roundHalfEven (2.0f * u);
    leftArrowBox = { 0, 0, lw, h };
    rightArrowBox = { w - rw, 0, rw, h };
    nameBox = { lw + m, 0, juce::jmax (0, w - lw - rw - 2 * m), h };
}

void PresetBar::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // A right click on the name does nothing; on an arrow it steps like a left click.
    if (e.mods.isRightButtonDown() && nameBox.contains (p))
        return;

    if (leftArrowBox.contains (p))
    {
        if (onStep)
            onStep (-1);
    }
    else if (rightArrowBox.contains (p))
    {
        if (onStep)
            onStep (1);
    }
    else if (nameBox.contains (p) && onToggleBrowser)
        onToggleBrowser();
}

juce::String PresetBar::getShownText() const
{
    return fileMissing ? presetName + deletedMark : presetName;
}

juce::Font PresetBar::getNameFont() const
{
    return juce::Font (0.68f * (float) getHeight(),
                       fileMissing ? juce::Font::bold | juce::Font::italic : juce::Font::bold);
}

juce::Rectangle<int> PresetBar::getTextArea() const
{
    // At a height of 21 the text is inset by 16 pixels on each side, which leaves the dot its
    // place at the left.
    const auto v = roundHalfEven (0.76f * (float) getHeight());
    return { nameBox.getX() + v, nameBox.getY(), juce::jmax (0, nameBox.getWidth() - 2 * v),
             juce::jmax (0, nameBox.getHeight()) };
}

juce::Rectangle<float> PresetBar::getDotBounds() const
{
    if (! modified)
        return {};
    const auto u = unit();
    const auto area = getTextArea();
    // Measured with the font and text that paint() uses, and capped at the area, because a longer
    // name is shortened when drawn.
    const auto textWidth =
        juce::jmin ((float) area.getWidth(), ScriptText::getStringWidth (getNameFont(), getShownText()));
    const auto textLeft = (float) (area.getX() + area.getWidth() / 2) - textWidth * 0.5f;
    const auto diameter = 6.0f * u;
    // The dot is 6 units wide and starts 11 units before the text, a gap of 5. For a long name it
    // stops 6 units inside the name box, still clear of the text area.
    const auto left = juce::jmax (textLeft - 11.0f * u, (float) nameBox.getX() + 6.0f * u);
    return { left, nameBox.toFloat().getCentreY() - diameter * 0.5f, diameter, diameter };
}

void PresetBar::paintArrowBox (juce::Graphics& g, juce::Rectangle<int> box, bool pointsLeft)
{
    using namespace browserColours;
    if (box.getWidth() < 1 || box.getHeight() < 1)
        return;

    const auto u = unit();
    const juce::Rectangle<float> inset ((float) box.getX() + u, (float) box.getY() + u,
                                        juce::jmax (0.0f, (float) box.getWidth() - 2.0f * u),
                                        juce::jmax (0.0f, (float) box.getHeight() - 2.0f * u));
    g.setColour (get (arrowBoxFill));
    g.fillRoundedRectangle (inset, 3.0f * u);
    g.setColour (get (arrowBoxOutline));
    g.drawRoundedRectangle (inset, 3.0f * u, u);

    const auto c = box.toFloat().getCentre();
    // The sign mirrors the triangle: its tip lies 3 units left of the centre for 1 and 3 units
    // right for -1.
    const auto s = pointsLeft ? 1.0f : -1.0f;
    juce::Path triangle;
    triangle.addTriangle (c.x + s * 3.0f * u, c.y - 4.5f * u, c.x + s * 3.0f * u, c.y + 4.5f * u, c.x - s * 3.0f * u,
                          c.y);
    g.setColour (get (arrow));
    g.fillPath (triangle);
}

void PresetBar::paint (juce::Graphics& g)
{
    using namespace browserColours;
    const auto u = unit();
    paintArrowBox (g, leftArrowBox, true);
    paintArrowBox (g, rightArrowBox, false);

    g.setColour (get (nameBoxFill));
    g.fillRoundedRectangle (nameBox.toFloat(), 3.0f * u);
    g.setColour (get (outline));
    g.drawRoundedRectangle (nameBox.toFloat(), 3.0f * u, u);

    const auto colour = get (brightText);
    g.setColour (fileMissing ? colour.withAlpha (missingAlpha) : colour);
    g.setFont (getNameFont());
    ScriptText::drawText (g, getShownText(), getTextArea(), juce::Justification::centred, true);

    if (modified)
    {
        g.setColour (get (accent));
        g.fillEllipse (getDotBounds());
    }
}

void PresetBar::timerCallback()
{
    const auto record = presetTarget.getLoadedPreset().getRecord();
    const auto& loaded = record.file;
    // The missing file counts only while its name is still the record's name; otherwise an earlier
    // entry could mark a different preset as deleted.
    const auto trashed = record.name == record.missingName ? record.missingFile : juce::File();

    // A record with neither file, such as settings that never came from one, is not reported as
    // missing.
    bool missing = false;
    if (loaded != juce::File())
        missing = ! loaded.existsAsFile();
    else if (trashed != juce::File())
        missing = ! trashed.existsAsFile();

    if (missing != fileMissing)
    {
        fileMissing = missing;
        repaint();
    }
}
} // namespace t618::gui
