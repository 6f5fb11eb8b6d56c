// Text in scripts Inter lacks is drawn with system faces that have it, never as
// Inter's missing-glyph box; everything Inter has stays Inter's.

#include "look/FallbackTypeface.h"
#include "look/FontLookAndFeel.h"

#include "common/DrawnGlyphs.h"
#include "common/TestNames.h"

#include <gtest/gtest.h>
#include <hb.h>

namespace
{
using t618::gui::FallbackTypeface;
using t618::gui::FontLookAndFeel;
using t618test::ScriptName;

/** The glyph of every character of a text but the spaces, with the face that draws it. */
std::vector<t618test::DrawnGlyph> glyphsOf (const juce::String& text, juce::Typeface::Ptr typeface)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    juce::Font (typeface).withHeight (20.0f).getGlyphPositions (text, glyphs, offsets);
    std::vector<t618test::DrawnGlyph> drawn;
    int i = 0;
    // The index advances for spaces too, because the glyph list has an entry for every character.
    // The condition itself moves p on, so it must run exactly once per turn.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++i)
        if (! juce::CharacterFunctions::isWhitespace (p.getAndAdvance()))
            drawn.push_back ({ typeface, glyphs[i] });
    return drawn;
}

// Takes the category from HarfBuzz's built-in Unicode data. Variation selectors are non-spacing
// marks as well, so a caller that treats them differently has to test for them first.
bool isCombiningMark (juce::juce_wchar c)
{
    const auto category = hb_unicode_general_category (hb_unicode_funcs_get_default(), (hb_codepoint_t) c);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK
           || category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
}

class NameInAnotherScript : public ::testing::TestWithParam<ScriptName>
{
};

TEST_P (NameInAnotherScript, EachVisibleCharacterDrawsAGlyphOfItsOwn)
{
    const auto look = FontLookAndFeel::getShared();
    const auto text = GetParam().text();
    // Both faces are tried, since each has to find fallbacks for what it lacks.
    for (const auto& face : { look->mediumTypeface, look->italicTypeface })
    {
        const auto count = t618test::countGlyphs (glyphsOf (text, face));
        EXPECT_EQ (count.boxes, 0) << face->getStyle();
        // Comparing with the number of visible characters also catches glyphs that are blank,
        // which the count of boxes would let through.
        EXPECT_EQ (count.inked, t618test::visibleCharacters (text)) << face->getStyle();
    }
}

TEST_P (NameInAnotherScript, TheNameTakesRoomAndInvisibleCharactersTakeNone)
{
    const auto look = FontLookAndFeel::getShared();
    const juce::Font font (look->mediumTypeface);
    const auto text = GetParam().text();
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, glyphs, offsets);
    // Fatal on purpose: the loop below uses the character's position as an index into the offsets.
    ASSERT_EQ (glyphs.size(), text.length()) << "one glyph per character, as the framework's layout expects";
    // The offsets hold one more entry than the glyphs, the last being where the text ends, which
    // is its whole width.
    EXPECT_NEAR (offsets.getLast(), font.getStringWidthFloat (text), 1.0e-3f);
    int i = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++i)
    {
        const auto c = p.getAndAdvance();
        // A character's advance is the distance to the next offset: offsets of 0, 9 and 15 would
        // mean advances of 9 and 6.
        const auto advance = offsets[i + 1] - offsets[i];
        // Variation selectors choose a form of the character before them and draw nothing. This
        // branch comes before the test for marks, which would accept any advance from zero up.
        if (c >= 0xFE00 && c <= 0xFE0F)
            EXPECT_EQ (advance, 0.0f) << "character " << i;
        else if (! isCombiningMark (c))
            EXPECT_GT (advance, 0.0f) << "character " << i;
        else
            EXPECT_GE (advance, 0.0f) << "character " << i << ", a mark, sits on its letter";
    }
}

INSTANTIATE_TEST_SUITE_P (Scripts, NameInAnotherScript, ::testing::ValuesIn (t618test::namesInOtherScripts()),
                          [] (const auto& test) { return t618test::testNameOf (test.param.label); });

// Asks the fallback typeface and its primary the same question directly, without a Font between
// them. The text mixes ASCII with accented letters and a dash, so characters beyond ASCII are held
// to the primary face too.
TEST (FallbackTypeface, TextInterHasIsInterGlyphForGlyph)
{
    const auto look = FontLookAndFeel::getShared();
    auto* typeface = dynamic_cast<FallbackTypeface*> (look->mediumTypeface.get());
    ASSERT_NE (typeface, nullptr);
    const auto inter = typeface->getPrimary();
    const auto text = juce::String::fromUTF8 ("Warm Bass - \xc3\xa9t\xc3\xa9 (2) \xe2\x80\x94 Z\xc3\xbcrich");
    juce::Array<int> glyphs, interGlyphs;
    juce::Array<float> offsets, interOffsets;
    typeface->getGlyphPositions (text, glyphs, offsets);
    inter->getGlyphPositions (text, interGlyphs, interOffsets);
    EXPECT_EQ (glyphs, interGlyphs);
    EXPECT_EQ (offsets, interOffsets);
    // Equal numbers alone would not show which face draws them, so each glyph is also traced back
    // to its face.
    for (const auto g : glyphs)
        EXPECT_EQ (typeface->getFaceOfGlyph (g), inter);
}

// Measuring a string is enough to make the typeface look for glyphs, so widths are requested here
// only for their effect on the query count, and the results are dropped.
TEST (FallbackTypeface, AScriptIsLookedUpOnceNotOncePerCharacter)
{
    const auto look = FontLookAndFeel::getShared();
    auto* typeface = dynamic_cast<FallbackTypeface*> (look->mediumTypeface.get());
    ASSERT_NE (typeface, nullptr);
    const auto& fallbacks = *typeface->getFallbacks();
    const juce::Font font (look->mediumTypeface);

    font.getStringWidthFloat (juce::String::fromUTF8 ("\xe6\xb8\xa9")); // 温
    const auto afterFirst = fallbacks.getQueryCount();
    // An exact 1 requires that these fallbacks answered no query earlier.
    EXPECT_EQ (afterFirst, 1);
    // 温暖的钢琴, twice: its neighbours come from the face already found
    for (int i = 0; i < 2; ++i)
        font.getStringWidthFloat (
            juce::String::fromUTF8 ("\xe6\xb8\xa9\xe6\x9a\x96\xe7\x9a\x84\xe9\x92\xa2\xe7\x90\xb4"));
    // Four of the five characters are new to the typeface in the first round, yet none of them
    // adds a query.
    EXPECT_EQ (fallbacks.getQueryCount(), afterFirst);
    // A character no font has is asked about once too, then remembered.
    font.getStringWidthFloat (juce::String::charToString ((juce::juce_wchar) 0x10FFFD));
    font.getStringWidthFloat (juce::String::charToString ((juce::juce_wchar) 0x10FFFD));
    // Two requests for the same character raise the count by one, so the failed search is
    // remembered as well.
    EXPECT_EQ (fallbacks.getQueryCount(), afterFirst + 1);
}
} // namespace
