/*
 * Draws a small card for one band: its name, editable frequency and gain texts, and buttons for
 * power, solo and, on some cards, a staircase and shapes. Data comes in through setState, which
 * fills the labels and repaints. The layout turns scale and state into a table of areas that both
 * the painting and the mouse handling read, so a button reacts where it is drawn. Clicks and typed
 * text go out through callbacks that carry the band; the card does not change its own state on a
 * click, but shows the result once a new state is set.
 */
#include "display/BandBubble.h"

#include "look/Rounding.h"

#include "resources/ImageLoading.h"
#include "resources/Resources.h"

#include <cmath>

namespace t618::gui
{
namespace
{
const juce::Colour cardBody (0xf21e1e23), hoverFill (0x22ffffff), inactiveIcon (0x80ffffff);
const juce::Colour labelText (0xffececec), editorBackground (0xff101014), editorSelection (0x60ffffff);
const juce::Colour soloLetter (0xffffffff), transparent (0x00000000);
constexpr float shadowAlpha = 0.35f;
// Font heights at scale 1; they are multiplied by the scale wherever a font is made.
constexpr float labelFontUnits = 12.5f, nameFontUnits = 10.5f;
// Radians clockwise from the top. The two angles add up to a full turn, so the gap they leave,
// about 65 degrees, is centred at the top, where the stem of the power sign passes through.
constexpr float powerArcStart = 0.5654867f, powerArcEnd = 5.717699f;
// Shared by the card, both labels and their text editors, so the component name alone does not
// tell them apart.
const char* const cardName = "kPlotBubble";
constexpr int iconGrid = 3;
constexpr int iconRim = 4; // pixels of the plate's rim around each icon cell

bool inside (juce::Rectangle<int> r, juce::Point<int> p)
{
    return r.contains (p); // left and top inclusive, right and bottom exclusive
}

// Halving truncates, but the rectangle's own centre is found with the same truncated half, so it
// gives back cx and cy exactly: side 23 on centre 50 starts at 39, and 39 + 11 is 50. The layout
// compares centres for equality and relies on this.
juce::Rectangle<int> squareCentredOn (int side, int cx, int cy)
{
    return { cx - side / 2, cy - side / 2, side, side };
}
} // namespace

// Decides whether setState does anything at all: a field left out here would be ignored when it
// alone changes.
bool BandBubble::State::operator== (const State& o) const
{
    return band == o.band && name == o.name && colour == o.colour && active == o.active && hasGain == o.hasGain
           && isBand == o.isBand && showPower == o.showPower && solo == o.solo && soloAlone == o.soloAlone
           && staircase == o.staircase && shape == o.shape && frequencyText == o.frequencyText
           && gainText == o.gainText;
}

BandBubble::BandBubble()
{
    setName (cardName);
    for (auto* label : { &frequencyLabel, &gainLabel })
    {
        label->setName (cardName);
        styleLabel (*label);
        addAndMakeVisible (*label);
        // Runs when the user commits an edit; texts set from the state are written without
        // notification and do not come through here.
        label->onTextChange = [this, label] { labelTextChanged (*label); };
    }
    loadShapeIcons();
    setInterceptsMouseClicks (true, true);
    // Comes last because it gives the labels their fonts and makes the first layout.
    setScale (1.0f);
}

BandBubble::~BandBubble() = default;

void BandBubble::styleLabel (juce::Label& label)
{
    label.setJustificationType (juce::Justification::centred);
    // A double click opens the editor, a single click does not, and losing the focus commits the
    // typed text instead of discarding it.
    label.setEditable (false, true, false);
    label.setColour (juce::Label::textColourId, labelText);
    label.setColour (juce::Label::backgroundColourId, transparent);
    label.setColour (juce::Label::outlineColourId, transparent);
    label.setColour (juce::Label::backgroundWhenEditingColourId, editorBackground);
    label.setColour (juce::Label::textWhenEditingColourId, labelText);
    label.setColour (juce::Label::outlineWhenEditingColourId, transparent);
    label.setMinimumHorizontalScale (0.7f);

    // The label makes a new text editor each time one is opened, so its name, font, indents and
    // colours have to be applied on every opening.
    label.onEditorShow = [this, &label]
    {
        if (auto* editor = label.getCurrentTextEditor())
        {
            editor->setName (cardName);
            editor->setJustification (juce::Justification::centred);
            editor->applyFontToAllText (label.getFont());
            editor->setIndents (2, 0);
            editor->setColour (juce::TextEditor::highlightColourId, editorSelection);
            editor->setColour (juce::TextEditor::outlineColourId, transparent);
            editor->setColour (juce::TextEditor::focusedOutlineColourId, transparent);
            editor->selectAll();
        }
        if (onEditing)
            onEditing (true);
    };
    label.onEditorHide = [this]
    {
        if (onEditing)
            onEditing (false);
    };
}

void BandBubble::loadShapeIcons()
{
    const auto sheet = resources::cachedImage (resources::PCT_mode_png, resources::PCT_mode_pngSize);
    // Without a sheet the icons stay invalid, and paintShapes then draws only the button
    // backgrounds.
    if (! sheet.isValid())
        return;
    const int cw = sheet.getWidth() / iconGrid, ch = sheet.getHeight() / iconGrid;
    for (int i = 0; i < numShapes; ++i)
    {
        // Shape i takes column i of the sheet, one row further down with wrap-around: shape 0
        // comes from row 1, shape 1 from row 2. Changing the order of the shapes means changing
        // this mapping too.
        const int row = (i + 1) % iconGrid;
        shapeIcons[(size_t) i] = iconMask (sheet.getClippedImage ({ i * cw, row * ch, cw, ch }));
    }
}

juce::Image BandBubble::iconMask (const juce::Image& cell)
{
    // The sheet draws its icons as light strokes on an opaque dark plate: the
    // stroke's lightness above the plate becomes the mask's alpha, so the icon
    // can be tinted. The cell's edge holds the plate's rim, which is left out.
    const auto inner = cell.getBounds().reduced (iconRim);
    // The extremes start the wrong way round so that the first pixel sets both. If the cell is too
    // small to have an inside, they stay that way and the test below catches it.
    float darkest = 1.0f, lightest = 0.0f;
    for (int y = inner.getY(); y < inner.getBottom(); ++y)
        for (int x = inner.getX(); x < inner.getRight(); ++x)
        {
            const float b = cell.getPixelAt (x, y).getBrightness();
            darkest = std::min (darkest, b);
            lightest = std::max (lightest, b);
        }
    juce::Image mask (juce::Image::ARGB, cell.getWidth(), cell.getHeight(), true);
    // A cell of one even brightness has no stroke to extract, and the division below would be by
    // zero; the mask stays fully transparent.
    if (lightest <= darkest)
        return mask;
    for (int y = inner.getY(); y < inner.getBottom(); ++y)
        for (int x = inner.getX(); x < inner.getRight(); ++x)
        {
            const float b = cell.getPixelAt (x, y).getBrightness();
            // Stretches the cell's own range to 0 .. 1: with a plate at 0.2 and a stroke at 0.8,
            // an edge pixel of 0.5 gets alpha 0.5, which keeps the stroke's smooth edges.
            const float alpha = juce::jlimit (0.0f, 1.0f, (b - darkest) / (lightest - darkest));
            mask.setPixelAt (x, y, juce::Colours::white.withAlpha (alpha));
        }
    return mask;
}

void BandBubble::labelTextChanged (juce::Label& label)
{
    const auto text = label.getText();
    if (&label == &frequencyLabel)
    {
        if (onFrequencyText)
            onFrequencyText (state.band, text);
    }
    else if (onGainText)
    {
        onGainText (state.band, text);
    }
    // Puts the state's text back over what was typed. If the callback led to a new state, that
    // text is shown; if the input was not accepted, the label returns to the former value.
    showStateTexts();
    gainLabel.setVisible (state.hasGain);
}

void BandBubble::showStateTexts()
{
    // A label under edit is left alone, or a value arriving meanwhile would overwrite what the
    // user is typing.
    if (! frequencyLabel.isBeingEdited())
        frequencyLabel.setText (state.frequencyText, juce::dontSendNotification);
    if (! gainLabel.isBeingEdited())
        gainLabel.setText (state.gainText, juce::dontSendNotification);
}

void BandBubble::setState (const State& newState)
{
    if (newState == state)
        return;
    // Only these two fields change which rows exist, so other changes need a repaint but no
    // layout. It must be worked out before the old state is overwritten.
    const bool relayout = newState.isBand != state.isBand || newState.hasGain != state.hasGain;
    state = newState;
    showStateTexts();
    gainLabel.setVisible (state.hasGain);
    if (relayout)
        resized();
    repaint();
}

// Changes fonts and layout within the current bounds but not the card's size, which the owner has
// to take from getPreferredSize.
void BandBubble::setScale (float s)
{
    scale = std::max (minimumScale, s);
    for (auto* label : { &frequencyLabel, &gainLabel })
        label->setFont (juce::Font (labelFontUnits * scale));
    resized();
}

juce::Point<int> BandBubble::getPreferredSize() const
{
    // The height depends on isBand as well as on the scale, so the size has to be asked for again
    // after a state that changes it. At scale 1 a band card is 168 by 106, and its rows use 92 of
    // the 94 pixels between the margins.
    return { roundHalfEven (168.0f * scale), roundHalfEven ((state.isBand ? 106.0f : 74.0f) * scale) };
}

bool BandBubble::isEditing() const
{
    return frequencyLabel.isBeingEdited() || gainLabel.isBeingEdited();
}

void BandBubble::showFrequencyEditor()
{
    // Opens the editor as a double click would, so the same onEditorShow styling and onEditing
    // call take place.
    frequencyLabel.showEditor();
}

void BandBubble::resized()
{
    const float s = scale;
    auto inner = getLocalBounds().reduced (roundHalfEven (6.0f * s));
    auto rest = inner;
    // Cuts the next row off the top of what is left, limited to the remaining height, so a card
    // that is still too small gets short or empty rows, not negative ones.
    auto take = [&rest] (int h) { return rest.removeFromTop (std::min (h, rest.getHeight())); };

    // Clears areas from the former layout, so a card that stops being a band keeps no staircase or
    // shape areas.
    areas.fill ({});
    const auto header = take (roundHalfEven (16.0f * s));
    areas[headerArea] = header;
    const int powerSide = std::min (header.getHeight(), inner.getWidth());
    areas[powerArea] = { header.getX(), header.getY(), powerSide, powerSide };

    const auto frequencyRow = take (roundHalfEven (23.0f * s));
    const auto gainRow = state.hasGain ? take (roundHalfEven (23.0f * s)) : juce::Rectangle<int>();
    const int soloSide = roundHalfEven (26.0f * s);

    if (state.isBand)
    {
        const auto shapeRow = take (roundHalfEven (30.0f * s));
        // Three equal columns place the shapes, the staircase under the first column's centre and
        // solo under the third's. At scale 1 the inner width is 156, so a column is 52 wide and
        // the centres lie 26 and 130 pixels from the inner left edge.
        const int column = inner.getWidth() / 3;
        for (int i = 0; i < numShapes; ++i)
            areas[(size_t) (shape0Area + i)] =
                juce::Rectangle<int> (inner.getX() + i * column, shapeRow.getY(), column, shapeRow.getHeight())
                    .reduced (roundHalfEven (2.0f * s));
        const int rowCentre = gainRow.getY() + gainRow.getHeight() / 2;
        areas[staircaseArea] = squareCentredOn (roundHalfEven (22.0f * s), inner.getX() + column / 2, rowCentre);
        areas[soloArea] = squareCentredOn (soloSide, inner.getX() + 2 * column + column / 2, rowCentre);
    }
    else
    {
        // Solo sits at the right end of the last text row: the gain row if there is one, otherwise
        // the frequency row.
        const auto row = state.hasGain ? gainRow : frequencyRow;
        areas[soloArea] = { inner.getRight() - soloSide, row.getY() + row.getHeight() / 2 - soloSide / 2, soloSide,
                            soloSide };
    }

    const int gap = roundHalfEven (4.0f * s);
    // Shortens a text row only where a button shares its centre line. On a band card with gain at
    // scale 1, the staircase ends at 43 and solo begins at 123; with a gap of 4 taken twice on
    // each side, the gain label runs from 51 to 115, while the frequency label misses only the gap
    // at each end.
    auto labelBounds = [&] (juce::Rectangle<int> row, bool passStaircase)
    {
        int left = row.getX(), right = row.getRight();
        const int centre = row.getY() + row.getHeight() / 2;
        const auto stair = areas[staircaseArea];
        if (passStaircase && ! stair.isEmpty() && stair.getCentreY() == centre)
            left = stair.getRight() + gap;
        const auto soloBox = areas[soloArea];
        if (soloBox.getCentreY() == centre)
            right = std::min (right, soloBox.getX() - gap);
        left += gap;
        right -= gap;
        return juce::Rectangle<int> (left, row.getY(), std::max (0, right - left), row.getHeight());
    };

    // The buttons must be placed before this, because the label bounds are read off their areas.
    areas[frequencyArea] = labelBounds (frequencyRow, false);
    areas[gainArea] = state.hasGain ? labelBounds (gainRow, true) : juce::Rectangle<int>();
    frequencyLabel.setBounds (areas[frequencyArea]);
    gainLabel.setBounds (areas[gainArea]);
}

// Returns the code of the button under a point, or none. Buttons that are not painted in the
// current state are not tested, so a hidden power button cannot be clicked.
int BandBubble::buttonAt (juce::Point<int> p) const
{
    if (state.showPower && inside (areas[powerArea], p))
        return power;
    if (inside (areas[soloArea], p))
        return solo;
    if (state.isBand)
    {
        if (inside (areas[staircaseArea], p))
            return staircase;
        for (int i = 0; i < numShapes; ++i)
            if (inside (areas[(size_t) (shape0Area + i)], p))
                return firstShape + i;
    }
    return none;
}

void BandBubble::mouseMove (const juce::MouseEvent& e)
{
    const int h = buttonAt (e.getPosition());
    // Repaints only when the pointer crosses to another button, while onHover is called for every
    // move.
    if (h != hover)
    {
        hover = h;
        repaint();
    }
    if (onHover)
        onHover();
}

void BandBubble::mouseEnter (const juce::MouseEvent&)
{
    if (onHover)
        onHover();
}

void BandBubble::mouseExit (const juce::MouseEvent&)
{
    // Moving onto one of the labels also counts as leaving, since they are child components, so
    // onLeave can come while the pointer is still within the card.
    hover = none;
    repaint();
    if (onLeave)
        onLeave();
}

void BandBubble::mouseDown (const juce::MouseEvent& e)
{
    const int h = buttonAt (e.getPosition());
    if (h == power && onPower)
        onPower (state.band);
    else if (h == solo && onSolo)
        onSolo (state.band, e.mods.isAltDown());
    else if (h == staircase && onStaircase)
        onStaircase (state.band);
    else if (h >= firstShape && onShape)
        onShape (state.band, h - firstShape);
}

void BandBubble::paint (juce::Graphics& g)
{
    const float s = scale;
    const auto bounds = getLocalBounds().toFloat();
    const juce::Colour c (state.colour);

    g.setColour (juce::Colours::black.withAlpha (shadowAlpha));
    g.fillRoundedRectangle (bounds.translated (0.0f, 1.5f * s), 6.0f * s);
    g.setColour (cardBody);
    g.fillRoundedRectangle (bounds, 6.0f * s);
    g.setColour (c.withAlpha (0.55f));
    // Moved in by half a pixel so that the one pixel line lies wholly inside the bounds and is not
    // clipped to half its width.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f * s, 1.0f);

    g.setColour (c.withAlpha (state.active ? 1.0f : 0.85f));
    g.setFont (juce::Font (nameFontUnits * s, juce::Font::bold));
    g.drawFittedText (state.name, areas[headerArea], juce::Justification::centred, 1);

    if (state.showPower)
        paintPower (g, c);
    paintSolo (g, c);
    if (state.isBand)
    {
        paintStaircase (g, c);
        paintShapes (g, c);
    }
}

void BandBubble::fillButton (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill) const
{
    g.setColour (fill);
    g.fillRoundedRectangle (area, 4.0f * scale);
}

void BandBubble::paintPower (juce::Graphics& g, juce::Colour c)
{
    const float s = scale;
    const auto area = areas[powerArea].toFloat();
    if (hover == power)
        fillButton (g, area, hoverFill);
    g.setColour (state.active ? c : inactiveIcon);
    const auto box = area.reduced (2.5f * s);
    // Half the width of box, so the arc touches its sides: a 16 pixel area at scale 1 gives a
    // radius of 5.5.
    const float radius = (area.getWidth() - 5.0f * s) / 2.0f;
    juce::Path arc;
    arc.addCentredArc (box.getCentreX(), box.getCentreY(), radius, radius, 0.0f, powerArcStart, powerArcEnd, true);
    const juce::PathStrokeType stroke (1.5f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath (arc, stroke);
    juce::Path stem;
    stem.startNewSubPath (box.getCentreX(), area.getY() + 1.5f * s);
    // The stem starts a little above the arc's top and stops just short of the centre, running
    // through the arc's gap.
    stem.lineTo (box.getCentreX(), box.getCentreY() - s);
    g.strokePath (stem, stroke);
}

void BandBubble::paintSolo (juce::Graphics& g, juce::Colour c)
{
    const float s = scale;
    const auto area = areas[soloArea].toFloat();
    if (state.solo)
        fillButton (g, area, c.withAlpha (0.22f));
    else if (hover == solo)
        fillButton (g, area, hoverFill);

    g.setColour (state.solo ? c : inactiveIcon);
    const float boxLeft = area.getCentreX() - 7.5f * s, boxSize = 15.0f * s;
    const float cy = area.getY() + 9.0f * s;
    juce::Path band;
    // The upper half of an ellipse, from the left over the top to the right; its ends fall inside
    // the two cups drawn below, which hide them.
    band.addCentredArc (area.getCentreX(), cy, 6.3f * s, 6.75f * s, 0.0f, -juce::MathConstants<float>::halfPi,
                        juce::MathConstants<float>::halfPi, true);
    g.strokePath (band, juce::PathStrokeType (1.4f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    const float cupW = 3.3f * s, cupH = 5.7f * s, cupTop = cy - 1.71f * s;
    g.fillRoundedRectangle (boxLeft, cupTop, cupW, cupH, 1.32f * s);
    g.fillRoundedRectangle (boxLeft + boxSize - cupW, cupTop, cupW, cupH, 1.32f * s);

    if (state.solo)
    {
        g.setColour (soloLetter);
        g.setFont (juce::Font (10.5f * s, juce::Font::bold));
        // The sign takes the top 15 units of the area whether or not solo is on, so it does not
        // jump when the letter appears. In the 26 unit area this leaves 11 for the letter.
        g.drawText (state.soloAlone ? "B" : "S",
                    juce::Rectangle<float> (area.getX(), area.getY() + boxSize, area.getWidth(),
                                            std::max (0.0f, area.getHeight() - boxSize)),
                    juce::Justification::centred, false);
    }
}

void BandBubble::paintStaircase (juce::Graphics& g, juce::Colour c)
{
    const float s = scale;
    const auto area = areas[staircaseArea].toFloat();
    if (hover == staircase)
        fillButton (g, area, hoverFill);
    g.setColour (state.staircase ? c : inactiveIcon);
    const auto r = area.reduced (5.0f * s);
    const float L = r.getX(), T = r.getY(), W = r.getWidth(), H = r.getHeight();
    juce::Path steps;
    steps.startNewSubPath (L, T + H);
    for (int i = 1; i <= 3; ++i)
    {
        // Each turn goes up a third, then right a third. In the 12 pixel square left at scale 1
        // the line runs from the bottom left corner to (0, 8), (4, 8), (4, 4), (8, 4), (8, 0) and
        // (12, 0).
        steps.lineTo (L + W * (float) (i - 1) / 3.0f, T + H - H * (float) i / 3.0f);
        steps.lineTo (L + W * (float) i / 3.0f, T + H - H * (float) i / 3.0f);
    }
    g.strokePath (steps, juce::PathStrokeType (1.5f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

const juce::Image& BandBubble::tintedIcon (int shape, juce::Colour tint)
{
    auto& tinted = tintedIcons[(size_t) shape];
    const auto& source = shapeIcons[(size_t) shape];
    // One tinted copy is kept per shape and remade only when its tint changes, so ordinary
    // repaints skip the pixel loop. Selecting another shape remakes the icons of the old and the
    // new one.
    if (tinted.isValid() && iconTints[(size_t) shape] == tint.getARGB())
        return tinted;
    tinted = juce::Image (juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            tinted.setPixelAt (x, y, tint.withAlpha (source.getPixelAt (x, y).getAlpha()));
    iconTints[(size_t) shape] = tint.getARGB();
    return tinted;
}

void BandBubble::paintShapes (juce::Graphics& g, juce::Colour c)
{
    const float s = scale;
    for (int i = 0; i < numShapes; ++i)
    {
        const auto area = areas[(size_t) (shape0Area + i)].toFloat();
        const bool selected = state.shape == i;
        // Selection goes before hover, so a selected shape does not change under the pointer.
        if (selected)
            fillButton (g, area, c.withAlpha (0.18f));
        else if (hover == firstShape + i)
            fillButton (g, area, hoverFill);
        if (! shapeIcons[(size_t) i].isValid())
            continue;
        // Images are drawn with the context's current opacity, and fillButton may have left a
        // nearly transparent colour there; without this the icon of a selected or hovered shape
        // would fade.
        g.setOpacity (1.0f);
        g.drawImageWithin (tintedIcon (i, selected ? c : juce::Colours::white),
                           juce::roundToInt (area.getX() + 2.0f * s), juce::roundToInt (area.getY() + 2.0f * s),
                           juce::roundToInt (area.getWidth() - 4.0f * s),
                           juce::roundToInt (area.getHeight() - 4.0f * s), juce::RectanglePlacement::centred);
    }
}
} // namespace t618::gui
