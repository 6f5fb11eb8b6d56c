#include "look/ScriptText.h"

#include "look/FallbackTypeface.h"

#include <hb.h>

namespace t618::gui::ScriptText
{
namespace
{
// As the framework allows: a line a pixel wider than its area still fits.
constexpr float widthTolerance = 1.0f;

TextShaper* shaperOf (const juce::Font& font)
{
    auto* typeface = dynamic_cast<FallbackTypeface*> (font.getTypefacePtr().get());
    return typeface != nullptr ? &typeface->getShaper() : nullptr;
}

float widthOf (const ShapedText& line, const juce::Font& font)
{
    return line.getWidth() * font.getHeight() * font.getHorizontalScale();
}

/** Whether a character belongs to the one before it: a combining mark, a joiner. */
bool belongsToPrevious (juce::juce_wchar c)
{
    const auto category = hb_unicode_general_category (hb_unicode_funcs_get_default(), (hb_codepoint_t) c);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK
           || category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK
           || category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || category == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
}

/** The longest start of the text that fits with "..." after it. */
std::shared_ptr<const ShapedText> shortened (TextShaper& shaper, const juce::String& text, const juce::Font& font,
                                             float maxWidth)
{
    auto fitsWith = [&] (int length)
    {
        auto line = shaper.shape (text.substring (0, length).trimEnd() + "...");
        return widthOf (*line, font) <= maxWidth + widthTolerance ? line : nullptr;
    };
    // Bisection over the number of characters kept: a longer start is never narrower.
    int lo = 0, hi = text.length();
    auto best = fitsWith (0);
    while (hi - lo > 1)
    {
        const auto mid = (lo + hi) / 2;
        if (auto line = fitsWith (mid))
        {
            best = std::move (line);
            lo = mid;
        }
        else
            hi = mid;
    }
    // A cut never leaves a mark without its letter.
    auto length = lo;
    while (length > 0 && belongsToPrevious (text[length]))
        --length;
    if (length != lo)
        best = fitsWith (length);
    return best != nullptr ? best : shaper.shape ("...");
}
} // namespace

std::shared_ptr<const ShapedText> shapeIfNeeded (const juce::String& text, const juce::Font& font,
                                                 BidiLevels::Direction direction)
{
    auto* shaper = shaperOf (font);
    if (shaper == nullptr || ! shaper->needsShaping (text))
        return nullptr;
    return shaper->shape (text, direction);
}

float getStringWidth (const juce::Font& font, const juce::String& text)
{
    if (const auto line = shapeIfNeeded (text, font))
        return widthOf (*line, font);
    return font.getStringWidthFloat (text);
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
               juce::Justification justification, bool useEllipsis)
{
    const auto font = g.getCurrentFont();
    auto line = shapeIfNeeded (text, font);
    if (line == nullptr)
    {
        g.drawText (text, area, justification, useEllipsis);
        return;
    }
    if (area.isEmpty())
        return;

    if (useEllipsis && widthOf (*line, font) > area.getWidth() + widthTolerance)
        line = shortened (*shaperOf (font), text, font, area.getWidth());
    drawLines (g, { line }, area, justification);
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
               juce::Justification justification, bool useEllipsis)
{
    drawText (g, text, area.toFloat(), justification, useEllipsis);
}

std::vector<std::shared_ptr<const ShapedText>> wrap (const juce::String& text, const juce::Font& font, float maxWidth)
{
    auto* shaper = shaperOf (font);
    if (shaper == nullptr)
        return {};
    const auto direction =
        shaper->shape (text)->isRightToLeft() ? BidiLevels::Direction::rightToLeft : BidiLevels::Direction::leftToRight;
    const auto words = juce::StringArray::fromTokens (text, " ", {});
    std::vector<std::shared_ptr<const ShapedText>> lines;
    juce::String current;
    for (const auto& word : words)
    {
        if (word.isEmpty())
            continue;
        const auto longer = current.isEmpty() ? word : current + " " + word;
        if (current.isEmpty() || widthOf (*shaper->shape (longer, direction), font) <= maxWidth + widthTolerance)
        {
            current = longer;
            continue;
        }
        lines.push_back (shaper->shape (current, direction));
        current = word;
    }
    if (current.isNotEmpty())
        lines.push_back (shaper->shape (current, direction));
    return lines;
}

void drawLines (juce::Graphics& g, const std::vector<std::shared_ptr<const ShapedText>>& lines,
                juce::Rectangle<float> area, juce::Justification justification)
{
    const auto font = g.getCurrentFont();
    const auto lineHeight = font.getHeight();
    const auto block = justification.appliedToRectangle (
        juce::Rectangle<float> (area.getWidth(), lineHeight * (float) lines.size()), area);

    juce::GlyphArrangement glyphs;
    auto widest = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const auto width = widthOf (*lines[i], font);
        widest = juce::jmax (widest, width);
        const auto box = justification.appliedToRectangle (
            juce::Rectangle<float> (width, lineHeight),
            block.withY (block.getY() + lineHeight * (float) i).withHeight (lineHeight));
        lines[i]->addTo (glyphs, font, { box.getX(), box.getY() + font.getAscent() });
    }

    // A line wider than the area (no room even for "...") is cut at its edges.
    const juce::Graphics::ScopedSaveState keep (g);
    if (widest > area.getWidth() + widthTolerance)
        g.reduceClipRegion (area.getSmallestIntegerContainer());
    glyphs.draw (g);
}
} // namespace t618::gui::ScriptText
