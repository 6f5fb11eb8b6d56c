/*
 * Shows a popup menu as a child component inside a given area, with a backdrop beneath it that
 * dismisses it on a click elsewhere. show() takes the pages, places the menu near the anchor and
 * grabs the keyboard; mouse and keys then move one highlighted row or activate it. A row either
 * opens another page in place or ends the menu with its id. An empty page list means the menu is
 * closed, and most handlers check for that before touching a row.
 */
#include "look/InlineMenu.h"

#include "look/ColourPalette.h"
#include "look/ScriptText.h"

#include <cmath>

namespace t618::gui
{
namespace
{
constexpr float cornerSize = 6.0f;
constexpr float outlineThickness = 1.4f;
constexpr int edgeGap = 3;      // how close to the area's edge a menu may come before it flips
constexpr int besideOffset = 4; // distance from the anchor when the menu sits beside it
constexpr int textLeft = 22;    // the label's left edge; also the keyboard activation point's x
constexpr float tickThickness = 1.8f;
constexpr float chevronThickness = 1.5f;

const juce::Colour& paletteColour (int index)
{
    return ColourPalette::get()[(size_t) index];
}

// Measuring uses the same heights that paint sets, so the computed width matches the drawn text.
juce::Font rowFont (const InlineMenu::Item& item)
{
    return juce::Font (item.header ? InlineMenu::headerFontHeight : InlineMenu::itemFontHeight);
}

/** The width the row's text takes: its ink, as the framework draws it, or its
    shaped advance for text that needs shaping. */
float textWidthOf (const InlineMenu::Item& item)
{
    const auto font = rowFont (item);
    if (ScriptText::shapeIfNeeded (item.text, font) != nullptr)
        return ScriptText::getStringWidth (font, item.text);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, item.text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace

// Takes clicks itself, so those outside the menu do not reach the components beneath it.
InlineMenu::Backdrop::Backdrop()
{
    setInterceptsMouseClicks (true, false);
}

void InlineMenu::Backdrop::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

InlineMenu::Item InlineMenu::makeItem (int id, const juce::String& text, bool enabled, bool ticked,
                                       const juce::String& hint)
{
    Item item;
    item.id = id;
    item.text = text;
    item.enabled = enabled;
    item.ticked = ticked;
    item.hint = hint;
    return item;
}

InlineMenu::Item InlineMenu::makeHeader (const juce::String& text)
{
    Item item;
    item.text = text;
    item.header = true;
    item.enabled = false;
    return item;
}

InlineMenu::Item InlineMenu::makeSeparator()
{
    Item item;
    item.separator = true;
    item.enabled = false;
    return item;
}

InlineMenu::InlineMenu()
{
    setVisible (false);
    setWantsKeyboardFocus (true);
    backdrop.onClick = [this] { dismiss(); };
}

InlineMenu::~InlineMenu() = default;

int InlineMenu::getItemHeight (const Item& item)
{
    if (item.separator)
        return separatorHeight;
    return item.header ? headerHeight : itemHeight;
}

bool InlineMenu::isSelectable (const Item& item)
{
    return ! item.separator && ! item.header && item.enabled;
}

// Ids from firstPageLinkId downwards name pages: firstPageLinkId is page 0 and firstPageLinkId - 2
// is page 2. Any higher id gives -1, meaning a plain choice.
int InlineMenu::linkTarget (const Item& item)
{
    return item.id <= firstPageLinkId ? -item.id + firstPageLinkId : -1;
}

// The anchor and area are in the parent's coordinates. Empty pages change nothing, even for a menu
// already open; otherwise an open menu is replaced and its old callback is dropped without a call.
void InlineMenu::show (juce::Component& parent, juce::Point<int> newAnchor, juce::Rectangle<int> newArea,
                       std::vector<Page> newPages, std::function<void (int)> newOnResult)
{
    if (newPages.empty())
        return;

    pages = std::move (newPages);
    onResult = std::move (newOnResult);
    anchor = newAnchor;
    area = newArea;

    if (backdrop.getParentComponent() != &parent)
        parent.addChildComponent (backdrop);
    if (getParentComponent() != &parent)
        parent.addChildComponent (this);

    backdrop.setBounds (area);
    backdrop.setVisible (true);
    // The menu is raised after the backdrop; the other way round, the backdrop would cover it and
    // take its clicks.
    backdrop.toFront (false);
    toFront (false);

    currentPage = 0;
    highlightedRow = -1;
    reportHighlight();
    updateLayout();
    repaint();

    // Focus comes last, because a component that isn't showing cannot take it.
    setVisible (true);
    grabKeyboardFocus();
}

// Closes without a result. Both components stay children of their parent, so the next show() there
// only has to make them visible again.
void InlineMenu::dismiss()
{
    setVisible (false);
    backdrop.setVisible (false);
    pages.clear();
    onResult = nullptr;
    currentPage = 0;
    highlightedRow = -1;
}

void InlineMenu::updateLayout()
{
    if (pages.empty())
        return;

    int h = 2 * margin;
    int width = minWidth;
    for (const auto& item : page())
    {
        h += getItemHeight (item);
        if (item.separator)
            continue;
        // Paint gives a label the menu's width less textPadding, so the padding is added here;
        // rounding up keeps a fractional width from cutting the text.
        width = juce::jmax (width, (int) std::ceil (textWidthOf (item)) + textPadding);
    }

    const int w = juce::jmin (width, maxWidth, area.getWidth() - 2 * margin);
    // With a width of 180 and an area ending at 400, an anchor at 200 keeps its x (380 < 397),
    // while one at 230 would reach 410 and the menu moves left, to end a margin short of the edge.
    int x = anchor.x + w < area.getRight() - edgeGap ? anchor.x : area.getRight() - margin - w;
    int y;
    // Down is tried first, then up. For a height of 300 in an area from 0 to 400, an anchor at 50
    // opens down (350 < 397), one at 350 opens up (50 > 3), and one at 200 fits neither way.
    if (anchor.y + h < area.getBottom() - edgeGap)
        y = anchor.y;
    else if (anchor.y - h > area.getY() + edgeGap)
        y = anchor.y - h;
    else
    {
        // Pressed against the bottom, the menu would lie over the anchor, so it steps to the right
        // of it, or else to the left. If neither side has room, the x from above stands.
        y = area.getBottom() - margin - h;
        if (anchor.x + w + besideOffset < area.getRight() - edgeGap)
            x = anchor.x + besideOffset;
        else if (anchor.x - w - besideOffset > area.getX() + edgeGap)
            x = anchor.x - w - besideOffset;
    }
    // These limits come last so that the top left corner wins: the first rows stay in view when
    // the menu is larger than the area.
    x = juce::jmax (x, area.getX() + margin);
    y = juce::jmax (y, area.getY() + margin);
    setBounds (x, y, w, h);
}

// Adds up heights from the margin just as rowAt and paint do; the three must agree, or clicks
// would land on a different row from the one drawn.
int InlineMenu::rowTop (int row) const
{
    int top = margin;
    for (int i = 0; i < row; ++i)
        top += getItemHeight (page()[(size_t) i]);
    return top;
}

int InlineMenu::rowAt (float y) const
{
    if (pages.empty())
        return -1;
    float top = (float) margin;
    for (size_t i = 0; i < page().size(); ++i)
    {
        const float bottom = top + (float) getItemHeight (page()[i]);
        // The bottom edge is excluded, so a y on the border of two rows belongs to the lower one.
        // The margins belong to no row and give -1.
        if (y >= top && y < bottom)
            return (int) i;
        top = bottom;
    }
    return -1;
}

void InlineMenu::setHighlight (int row)
{
    // Mouse moves within a row end here, without another repaint or hint callback.
    if (row == highlightedRow)
        return;
    highlightedRow = row;
    reportHighlight();
    repaint();
}

void InlineMenu::mouseMove (const juce::MouseEvent& e)
{
    if (pages.empty())
        return;
    int row = -1;
    // rowAt looks only at y, so the sides have to be checked here.
    if (getLocalBounds().toFloat().contains (e.position))
    {
        row = rowAt (e.position.y);
        if (row >= 0 && ! isSelectable (page()[(size_t) row]))
            row = -1;
    }
    setHighlight (row);
}

void InlineMenu::mouseExit (const juce::MouseEvent&)
{
    if (highlightedRow != -1)
        setHighlight (-1);
}

void InlineMenu::mouseUp (const juce::MouseEvent& e)
{
    // A press that began on the menu also ends here when released outside it, and then chooses
    // nothing. The row under the release counts, not the one pressed.
    if (pages.empty() || ! getLocalBounds().toFloat().contains (e.position))
        return;
    const int row = rowAt (e.position.y);
    if (row < 0 || ! isSelectable (page()[(size_t) row]))
        return;
    activate (row, e.getPosition());
}

void InlineMenu::activate (int row, juce::Point<int> localPoint)
{
    const auto& item = page()[(size_t) row];
    const int target = linkTarget (item);
    if (target < 0)
    {
        // Stored before finish() runs, so the result callback can already read where the row was
        // activated.
        if (auto* parent = getParentComponent())
            activationPoint = parent->getLocalPoint (this, localPoint);
        finish (item.id);
    }
    else if (target < (int) pages.size())
        openPage (target);
}

bool InlineMenu::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        dismiss();
        return true;
    }
    if (pages.empty())
        return false;

    // This refers into the current page and is stale once the page changes or the menu closes, so
    // each branch below returns right after such a call.
    const auto& rows = page();
    const int count = (int) rows.size();
    const auto selectable = [&rows] (int i) { return isSelectable (rows[(size_t) i]); };

    if (code == juce::KeyPress::upKey)
    {
        // Without a highlight the key is consumed but moves nothing. The search stops at the first
        // row instead of wrapping round.
        for (int i = highlightedRow - 1; highlightedRow >= 0 && i >= 0; --i)
            if (selectable (i))
            {
                setHighlight (i);
                break;
            }
        return true;
    }
    if (code == juce::KeyPress::downKey)
    {
        // Starts at row 0 without a highlight. For item, separator, header, item, a highlight on
        // row 0 goes straight to row 3.
        for (int i = highlightedRow < 0 ? 0 : highlightedRow + 1; i < count; ++i)
            if (selectable (i))
            {
                setHighlight (i);
                break;
            }
        return true;
    }
    if (code == juce::KeyPress::homeKey)
    {
        int first = -1;
        for (int i = 0; i < count && first < 0; ++i)
            if (selectable (i))
                first = i;
        // With no selectable row this clears the highlight, while End leaves it alone.
        setHighlight (first);
        return true;
    }
    if (code == juce::KeyPress::endKey)
    {
        for (int i = count - 1; i >= 0; --i)
            if (selectable (i))
            {
                setHighlight (i);
                break;
            }
        return true;
    }
    if (code == juce::KeyPress::leftKey)
    {
        // On the first page the key is passed on; from any other page it goes straight back to
        // page 0, not to the page before.
        if (currentPage == 0)
            return false;
        openPage (0);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        if (highlightedRow < 0)
            return false;
        // A key press has no pointer position, so the label's left edge, half an item height down
        // the row, stands in for it.
        activate (highlightedRow, { textLeft, rowTop (highlightedRow) + itemHeight / 2 });
        return true;
    }
    if (code == juce::KeyPress::rightKey)
    {
        if (highlightedRow < 0)
            return false;
        const int target = linkTarget (rows[(size_t) highlightedRow]);
        // Right only follows links; a plain row is left to Return and the key is passed on.
        if (target < 0)
            return false;
        if (target < (int) pages.size())
            openPage (target);
        return true;
    }
    return false;
}

void InlineMenu::openPage (int p)
{
    if (p < 0 || p >= (int) pages.size())
        return;
    currentPage = p;
    // Row numbers belong to the page just left, so the old highlight would mark an unrelated row.
    highlightedRow = -1;
    reportHighlight();
    updateLayout();
    repaint();
}

// Sends the highlighted row's hint, or an empty string when there is none, so the listener can
// clear what it shows.
void InlineMenu::reportHighlight()
{
    if (! onHighlight)
        return;
    if (! pages.empty() && highlightedRow >= 0 && highlightedRow < (int) page().size())
        onHighlight (page()[(size_t) highlightedRow].hint);
    else
        onHighlight ({});
}

void InlineMenu::finish (int id)
{
    // The callback runs after the menu is gone, so it may open another menu.
    auto deliver = onResult;
    // This clears onResult, which is why the call below needs its own copy.
    dismiss();
    if (deliver)
        deliver (id);
}

void InlineMenu::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (paletteColour (ColourPalette::menuBackground));
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (paletteColour (ColourPalette::outline));
    // The inset of 0.7 is half the 1.4 stroke, so the whole line falls inside the component and is
    // not clipped.
    const auto edge =
        juce::Rectangle<float> (bounds.getX() + 0.7f, bounds.getY() + 0.7f, juce::jmax (0.0f, bounds.getWidth() - 1.4f),
                                juce::jmax (0.0f, bounds.getHeight() - 1.4f));
    g.drawRoundedRectangle (edge, cornerSize, outlineThickness);

    if (pages.empty())
        return;

    const int width = getWidth();
    const float w = (float) width;
    int y = margin;
    for (size_t i = 0; i < page().size(); ++i)
    {
        const auto& item = page()[i];
        const float top = (float) y;
        if (item.separator)
        {
            g.setColour (paletteColour (ColourPalette::separator));
            g.fillRect (juce::Rectangle<float> (10.0f, top + 3.0f, w - 20.0f, 1.0f));
        }
        else if (item.header)
        {
            g.setColour (paletteColour (ColourPalette::dimText));
            g.setFont (juce::Font (headerFontHeight));
            ScriptText::drawText (g, item.text,
                                  juce::Rectangle<float> ((float) textLeft, top, w - textPadding, (float) headerHeight),
                                  juce::Justification::centredLeft, true);
        }
        else
        {
            if ((int) i == highlightedRow)
            {
                g.setColour (paletteColour (ColourPalette::menuHighlight));
                g.fillRect (juce::Rectangle<float> (2.0f, top, w - 4.0f, (float) itemHeight));
            }
            g.setColour (paletteColour (item.enabled ? ColourPalette::text : ColourPalette::disabledText));
            g.setFont (juce::Font (itemFontHeight));
            ScriptText::drawText (g, item.text,
                                  juce::Rectangle<float> ((float) textLeft, top, w - textPadding, (float) itemHeight),
                                  juce::Justification::centredLeft, true);
            // The tick spans x 7 to 16, within the 22 pixels kept free to the left of the label.
            if (item.ticked)
            {
                juce::Path tick;
                tick.startNewSubPath (7.0f, top + 11.0f);
                tick.lineTo (10.5f, top + 14.5f);
                tick.lineTo (16.0f, top + 7.0f);
                g.setColour (paletteColour (ColourPalette::accent));
                g.strokePath (tick, juce::PathStrokeType (tickThickness));
            }
            // Only links to later pages get a chevron: on page 1 a link to page 2 has one, a link
            // back to page 0 has none, and plain rows, at -1, never do.
            if (linkTarget (item) > currentPage)
            {
                juce::Path chevron;
                chevron.startNewSubPath (w - 13.5f, top + 7.0f);
                chevron.lineTo (w - 9.0f, top + 11.0f);
                chevron.lineTo (w - 13.5f, top + 15.0f);
                g.setColour (paletteColour (ColourPalette::dimText));
                g.strokePath (chevron, juce::PathStrokeType (chevronThickness));
            }
        }
        y += getItemHeight (item);
    }
}
} // namespace t618::gui
