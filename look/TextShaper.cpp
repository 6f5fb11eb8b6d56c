/*
 * Turns a line of text into positioned glyphs and keeps the results. shape looks the text up
 * first; on a miss, shapeLine decodes it to code points, takes a direction level for each, and has
 * itemise give each a face and a script. Neighbours that agree on all three form a run. The runs
 * are then shaped in visual order, each moving one shared x onwards. Levels, items and runs all
 * index the same code point vector, so its order must not change on the way.
 */
#include "look/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

namespace t618::gui
{
namespace
{
hb_unicode_general_category_t categoryOf (juce::juce_wchar c)
{
    return hb_unicode_general_category (hb_unicode_funcs_get_default(), (hb_codepoint_t) c);
}

bool isMark (hb_unicode_general_category_t category)
{
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK
           || category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK
           || category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool isSharedScript (hb_script_t script)
{
    // These values name no writing system of their own, so itemise replaces them with the script
    // of nearby letters; otherwise each space would cut a run in two.
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}
} // namespace

TextShaper::TextShaper (const void* primaryData, size_t primarySize, const juce::String& family, float emScale,
                        std::shared_ptr<FallbackFaces> fallbackFaces, std::function<bool (juce::juce_wchar)> has)
    : primary (primaryData, primarySize, family, emScale),
      fallbacks (std::move (fallbackFaces)),
      primaryHas (std::move (has))
{
}

TextShaper::~TextShaper() = default;

bool TextShaper::needsShaping (const juce::String& text) const
{
    constexpr juce::juce_wchar firstNonAscii = 0x80;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // ASCII is passed over before any lookup, so a plain name costs one comparison a character
        // and primaryHas is not called for it.
        if (c < firstNonAscii)
            continue;
        const auto type = fribidi_get_bidi_type ((FriBidiChar) c);
        if (FRIBIDI_IS_RTL (type) || FRIBIDI_IS_ARABIC (type) || FRIBIDI_IS_EXPLICIT (type) || FRIBIDI_IS_ISOLATE (type)
            || ! primaryHas (c))
            return true;
    }
    return false;
}

std::shared_ptr<const ShapedText> TextShaper::shape (const juce::String& text, BidiLevels::Direction direction)
{
    // Held during the shaping as well: the list, the map and the count have to change together.
    const juce::ScopedLock hold (lock);
    Key key { text, direction };
    if (auto found = kept.find (key); found != kept.end())
    {
        // splice moves the node without invalidating iterators, so the stored place still points
        // at this key.
        recent.splice (recent.begin(), recent, found->second.place);
        return found->second.shaped;
    }

    auto shaped = shapeLine (text, direction);
    ++shapings;
    // The list gets its copy first, because the map entry stores recent.begin() as its place; only
    // then may the key be moved from.
    recent.push_front (key);
    kept.emplace (std::move (key), Kept { shaped, recent.begin() });
    if (kept.size() > keptTexts)
    {
        // A call adds at most one entry, so dropping one is enough: the 513th text pushes out the
        // least recently used. The map goes first, as its key is read from the list's last node. A
        // caller still holding the dropped line keeps it alive through its shared pointer.
        kept.erase (recent.back());
        recent.pop_back();
    }
    return shaped;
}

int TextShaper::getShapingCount() const
{
    const juce::ScopedLock hold (lock);
    return shapings;
}

bool TextShaper::faceHas (int face, juce::juce_wchar c) const
{
    return face == 0 ? primaryHas (c) : fallbacks != nullptr && fallbacks->faceHas (face, c);
}

int TextShaper::faceOf (juce::juce_wchar c, int previousFace)
{
    // The primary face is asked first even after a fallback character, so text returns to it as
    // soon as it can. Otherwise the previous fallback is kept if it has the character, which
    // avoids cutting the run and a new search.
    if (primaryHas (c))
        return 0;
    if (previousFace != 0 && faceHas (previousFace, c))
        return previousFace;
    // When no face has it, the primary face draws its missing-glyph box, as unshaped text does.
    return fallbacks != nullptr ? fallbacks->faceFor (c) : 0;
}

std::vector<TextShaper::Item> TextShaper::itemise (const std::vector<juce::juce_wchar>& chars)
{
    auto* unicode = hb_unicode_funcs_get_default();
    std::vector<Item> items (chars.size());
    for (size_t i = 0; i < chars.size(); ++i)
    {
        const auto c = chars[i];
        const auto previous = i > 0 ? items[i - 1].face : 0;
        // A mark or a joiner (a format character: the shaper hides it) belongs to
        // its letter's face, so the two are shaped together.
        const auto category = categoryOf (c);
        // A format character takes the previous face without a check: after a letter in face 2 it
        // gets 2, and at the start of the text 0. A mark follows only if that face has it, else it
        // is looked up like a letter.
        const auto keep =
            category == HB_UNICODE_GENERAL_CATEGORY_FORMAT || (i > 0 && isMark (category) && faceHas (previous, c));
        items[i].face = keep ? previous : faceOf (c, previous);
        items[i].script = (juce::uint32) hb_unicode_script (unicode, (hb_codepoint_t) c);
    }

    // Spaces, digits, punctuation and marks take the script of the letters before
    // them (at the start, of the first letter after).
    auto script = (juce::uint32) HB_SCRIPT_COMMON;
    // In "12 abc", the digits and the first space take the script of "a". A text without letters,
    // such as "123", stays common throughout.
    for (const auto& item : items)
        if (! isSharedScript ((hb_script_t) item.script))
        {
            script = item.script;
            break;
        }
    for (auto& item : items)
    {
        if (isSharedScript ((hb_script_t) item.script))
            item.script = script;
        else
            script = item.script;
    }
    return items;
}

const ShapingFace* TextShaper::shapingFace (int face)
{
    if (face == 0 || fallbacks == nullptr)
        return &primary;
    const auto* found = fallbacks->getShapingFace (face);
    // A fallback that is absent or not open gives way to the primary face, so callers may use the
    // result without a null check.
    return found != nullptr && found->isOpen() ? found : &primary;
}

std::shared_ptr<const ShapedText> TextShaper::shapeLine (const juce::String& text, BidiLevels::Direction direction)
{
    std::vector<juce::juce_wchar> chars;
    chars.reserve ((size_t) text.length());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        chars.push_back (p.getAndAdvance());

    const BidiLevels bidi (chars, direction);
    const auto& levels = bidi.getLevels();
    const auto items = itemise (chars);

    // Runs of one level, face and script, in the text's order.
    struct Run
    {
        int start = 0, length = 0;
    };
    std::vector<Run> runs;
    // Parallel to runs: entry i is the level of run i, in the form visualOrder takes.
    std::vector<juce::uint8> runLevels;
    for (size_t i = 0; i < chars.size(); ++i)
    {
        const auto same = i > 0 && levels[i] == levels[i - 1] && items[i].face == items[i - 1].face
                          && items[i].script == items[i - 1].script;
        if (same)
            ++runs.back().length;
        else
        {
            runs.push_back ({ (int) i, 1 });
            runLevels.push_back (levels[i]);
        }
    }

    std::vector<ShapedText::Glyph> glyphs;
    std::vector<ShapingFace::Glyph> shaped;
    float x = 0.0f;
    for (const auto r : BidiLevels::visualOrder (runLevels))
    {
        const auto& run = runs[(size_t) r];
        const auto* face = shapingFace (items[(size_t) run.start].face);
        shaped.clear();
        // An odd level means right to left. The whole text goes along with the run's range, not a
        // cut-out piece.
        face->shape (
            { chars, run.start, run.length, (runLevels[(size_t) r] & 1) != 0, items[(size_t) run.start].script },
            shaped);
        const auto typeface = face->getTypeface();
        for (const auto& g : shaped)
        {
            // Keeps the index inside the text before it is used to read chars. An empty text has
            // no runs, so the upper limit is never -1 here.
            const auto index = juce::jlimit (0, (int) chars.size() - 1, g.character);
            // Offsets shift only this glyph, while the advance alone moves x: advances of 5 and 7
            // start their glyphs at 0 and 5 and leave a line width of 12.
            glyphs.push_back ({ typeface, g.glyph, index, chars[(size_t) index], x + g.xOffset, g.yOffset, g.advance });
            x += g.advance;
        }
    }
    return std::make_shared<const ShapedText> (std::move (glyphs), x, bidi.isRightToLeft());
}
} // namespace t618::gui
