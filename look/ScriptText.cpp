/*
 * Measures and draws text through the typeface's shaper where the text needs it, and hands it to
 * the framework's own calls otherwise. The drawing functions take their font from the graphics
 * context, let shapeIfNeeded choose the path, then reduce the text to shaped lines by cutting it
 * short, squeezing it or breaking it between words. drawLines places and draws those lines. Shaped
 * widths are in units of the font's height, so getLineWidth converts them before they are compared
 * with an area.
 */
#include "look/ScriptText.h"

#include "look/FallbackTypeface.h"

#include <hb.h>

namespace t618::gui::ScriptText
{
namespace
{
// As the framework allows: a line a pixel wider than its area still fits.
constexpr float widthTolerance = 1.0f;

// Null for a font of any other typeface, which sends callers to the framework's path. The shaper
// belongs to the typeface, so the pointer must not be kept beyond it.
TextShaper* shaperOf (const juce::Font& font)
{
    auto* typeface = dynamic_cast<FallbackTypeface*> (font.getTypefacePtr().get());
    return typeface != nullptr ? &typeface->getShaper() : nullptr;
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
                                             float maxWidth,
                                             BidiLevels::Direction direction = BidiLevels::Direction::fromText)
{
    // Gives the shaped line, or null when it is too wide. Trailing spaces go first, so the dots
    // follow the last word directly.
    auto fitsWith = [&] (int length)
    {
        auto line = shaper.shape (text.substring (0, length).trimEnd() + "...", direction);
        return getLineWidth (*line, font) <= maxWidth + widthTolerance ? line : nullptr;
    };
    // Bisection over the number of characters kept: a longer start is never narrower.
    int lo = 0, hi = text.length();
    // From here on best holds the line for lo characters, and hi itself is never tried, so a text
    // that isn't empty loses at least one character. With 10 characters of which 6 fit, the tries
    // are 5 (fits), 7 (too wide) and 6 (fits), ending at lo 6, hi 7.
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
    // text[length] is the first character dropped. If 5 are kept and the one at index 5 is a
    // combining accent, its letter at index 4 goes too.
    while (length > 0 && belongsToPrevious (text[length]))
        --length;
    if (length != lo)
        best = fitsWith (length);
    // When not even the dots fit, they are returned all the same, so callers never get null;
    // drawLines clips them.
    return best != nullptr ? best : shaper.shape ("...", direction);
}

// Takes the direction from the whole text once, so that each line cut from it keeps it: a line of
// Latin words inside an Arabic paragraph still runs right to left.
BidiLevels::Direction paragraphDirection (TextShaper& shaper, const juce::String& text)
{
    return shaper.shape (text)->isRightToLeft() ? BidiLevels::Direction::rightToLeft
                                                : BidiLevels::Direction::leftToRight;
}

/** The text's words gathered into lines at most `maxWidth` wide when shaped. */
juce::StringArray lineTextsOf (TextShaper& shaper, const juce::String& text, const juce::Font& font, float maxWidth,
                               BidiLevels::Direction direction)
{
    juce::StringArray lines;
    juce::String current;
    for (const auto& word : juce::StringArray::fromTokens (text, " ", {}))
    {
        // Repeated spaces give empty tokens; skipping them leaves one space between words.
        if (word.isEmpty())
            continue;
        const auto longer = current.isEmpty() ? word : current + " " + word;
        // Measures the joined line afresh instead of adding up word widths. A first word is taken
        // without measuring, so one wider than maxWidth gets its own line and the loop always
        // moves on.
        if (current.isEmpty() || getLineWidth (*shaper.shape (longer, direction), font) <= maxWidth + widthTolerance)
        {
            current = longer;
            continue;
        }
        lines.add (current);
        current = word;
    }
    if (current.isNotEmpty())
        lines.add (current);
    return lines;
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

float getLineWidth (const ShapedText& line, const juce::Font& font)
{
    // A shaped width of 5 at font height 14 and horizontal scale 0.9 comes to 63.
    return line.getWidth() * font.getHeight() * font.getHorizontalScale();
}

float getStringWidth (const juce::Font& font, const juce::String& text)
{
    if (const auto line = shapeIfNeeded (text, font))
        return getLineWidth (*line, font);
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

    // A non-null line means shapeIfNeeded found a shaper for this font, so shaperOf cannot return
    // null here.
    if (useEllipsis && getLineWidth (*line, font) > area.getWidth() + widthTolerance)
        line = shortened (*shaperOf (font), text, font, area.getWidth());
    drawLines (g, { line }, area, justification);
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
               juce::Justification justification, bool useEllipsis)
{
    drawText (g, text, area.toFloat(), justification, useEllipsis);
}

void drawFittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                     juce::Justification justification, int maxLines, float minimumHorizontalScale)
{
    const auto font = g.getCurrentFont();
    if (shapeIfNeeded (text, font) == nullptr)
    {
        g.drawFittedText (text, area, justification, maxLines, minimumHorizontalScale);
        return;
    }
    if (area.isEmpty())
        return;
    if (minimumHorizontalScale == 0.0f)
        minimumHorizontalScale = juce::Font::getDefaultMinimumHorizontalScaleFactor();

    auto& shaper = *shaperOf (font);
    const auto box = area.toFloat();
    const auto width = box.getWidth();
    const auto direction = paragraphDirection (shaper, text);

    // As the framework does: one line, squeezed as far as it may be, while that fits
    // or no second line is allowed (then shortened too when squeezing is not enough).
    const auto trimmed = text.trim();
    if (! trimmed.containsAnyOf ("\r\n"))
    {
        auto line = shaper.shape (trimmed, direction);
        const auto tooWide = getLineWidth (*line, font) * minimumHorizontalScale >= width;
        if (! tooWide || maxLines <= 1)
        {
            // Shortens to the width before squeezing: for an area of 100 and a minimum scale of
            // 0.5, up to 200 may stay, which the squeeze below brings back to 100.
            if (tooWide)
                line = shortened (shaper, trimmed, font, width / minimumHorizontalScale, direction);
            // Capped at 1, so a short line is never stretched; the lower bound on the divisor
            // keeps an empty line from dividing by zero.
            const auto squeeze = juce::jmin (1.0f, width / juce::jmax (widthTolerance, getLineWidth (*line, font)));
            const juce::Graphics::ScopedSaveState keep (g);
            // drawLines reads the font from the context, so the squeezed font must be set before
            // the call; the saved state then restores the caller's font.
            g.setFont (font.withHorizontalScale (font.getHorizontalScale() * squeeze));
            drawLines (g, { line }, box, justification);
            return;
        }
    }

    juce::StringArray texts;
    // Each paragraph is wrapped by itself, and an empty one adds no line.
    for (const auto& paragraph : juce::StringArray::fromLines (trimmed))
        texts.addArray (lineTextsOf (shaper, paragraph, font, width, direction));
    std::shared_ptr<const ShapedText> last;
    const auto kept = juce::jmax (1, maxLines);
    if (texts.size() > kept)
    {
        // What does not fit goes on the last line, cut short with "...".
        juce::StringArray rest;
        for (int i = kept - 1; i < texts.size(); ++i)
            rest.add (texts[i]);
        last = shortened (shaper, rest.joinIntoString (" "), font, width, direction);
        // The count given may reach past the end; removeRange limits it to what is there.
        texts.removeRange (kept - 1, texts.size());
    }

    std::vector<std::shared_ptr<const ShapedText>> lines;
    for (const auto& lineText : texts)
        lines.push_back (shaper.shape (lineText, direction));
    if (last != nullptr)
        lines.push_back (std::move (last));
    drawLines (g, lines, box, justification);
}

// Returns no lines when the font's typeface does not shape. Otherwise it shapes even text that
// shapeIfNeeded would leave to the framework.
std::vector<std::shared_ptr<const ShapedText>> wrap (const juce::String& text, const juce::Font& font, float maxWidth)
{
    auto* shaper = shaperOf (font);
    if (shaper == nullptr)
        return {};
    const auto direction = paragraphDirection (*shaper, text);
    std::vector<std::shared_ptr<const ShapedText>> lines;
    for (const auto& lineText : lineTextsOf (*shaper, text, font, maxWidth, direction))
        lines.push_back (shaper->shape (lineText, direction));
    return lines;
}

void drawLines (juce::Graphics& g, const std::vector<std::shared_ptr<const ShapedText>>& lines,
                juce::Rectangle<float> area, juce::Justification justification)
{
    const auto font = g.getCurrentFont();
    const auto lineHeight = font.getHeight();
    // The block is as wide as the area, so this step settles only the vertical place; the loop
    // below justifies each line sideways within its own row.
    const auto block = justification.appliedToRectangle (
        juce::Rectangle<float> (area.getWidth(), lineHeight * (float) lines.size()), area);

    juce::GlyphArrangement glyphs;
    auto widest = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const auto width = getLineWidth (*lines[i], font);
        widest = juce::jmax (widest, width);
        const auto box = justification.appliedToRectangle (
            juce::Rectangle<float> (width, lineHeight),
            block.withY (block.getY() + lineHeight * (float) i).withHeight (lineHeight));
        // Glyphs are placed by their baseline, which lies one ascent below the row's top.
        lines[i]->addTo (glyphs, font, { box.getX(), box.getY() + font.getAscent() });
    }

    // A line wider than the area (no room even for "...") is cut at its edges.
    const juce::Graphics::ScopedSaveState keep (g);
    if (widest > area.getWidth() + widthTolerance)
        g.reduceClipRegion (area.getSmallestIntegerContainer());
    glyphs.draw (g);
}
} // namespace t618::gui::ScriptText
