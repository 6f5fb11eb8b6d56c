// Text whose letters change with their neighbours is shaped and ordered before it is
// drawn: the glyphs are those HarfBuzz gives for the text in the same face (Arabic
// letters in their joined forms, a Devanagari conjunct as one glyph, Thai marks on
// their letters), right-to-left runs in the order of the bidirectional algorithm,
// and text Inter draws letter by letter keeps the framework's own drawing.

#include "look/FallbackTypeface.h"
#include "look/FontLookAndFeel.h"
#include "look/GlyphIndexTypeface.h"
#include "look/ScriptText.h"
#include "resources/Resources.h"

#include "common/DrawnGlyphs.h"
#include "common/TestNames.h"

#include <gtest/gtest.h>
#include <hb.h>

namespace
{
using namespace t618::gui;

// Decodes the bytes as UTF-8. The plain juce::String constructor takes a char pointer as ASCII, so
// the escaped names below would come out as the wrong characters.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** A face as HarfBuzz opens it, apart from the code under test. */
class ReferenceFace
{
public:
    // A typeface whose getFile() is the empty juce::File has no file on disk and is taken to be
    // Inter, opened from the bytes built into the program. Any other is read from its file. The
    // built-in bytes are passed as read-only with no destroy callback, so HarfBuzz neither copies
    // nor frees them.
    explicit ReferenceFace (const GlyphIndexTypeface& typeface)
    {
        auto* blob = typeface.getFile() == juce::File()
                         ? hb_blob_create (static_cast<const char*> (t618::resources::InterMedium_ttf),
                                           (unsigned int) t618::resources::InterMedium_ttfSize, HB_MEMORY_MODE_READONLY,
                                           nullptr, nullptr)
                         : hb_blob_create_from_file (typeface.getFile().getFullPathName().toRawUTF8());
        // One font file can hold several faces. The index must be the one the typeface uses, or
        // the glyph numbers would belong to another face.
        face = hb_face_create (blob, (unsigned int) typeface.getFaceIndex());
        // The face holds its own reference to the blob, so the data stays alive after this one is
        // given up. The font does the same with the face.
        hb_blob_destroy (blob);
        font = hb_font_create (face);
    }

    ~ReferenceFace()
    {
        hb_font_destroy (font);
        hb_face_destroy (face);
    }

    /** The glyphs HarfBuzz gives for a text of one script, left to right as drawn. */
    std::vector<hb_glyph_info_t> shape (const juce::String& text, std::vector<hb_glyph_position_t>* positions = nullptr)
    {
        // The buffer starts with Unicode characters and hb_shape replaces them with glyphs in
        // place, so after the call the codepoint field holds a glyph number. For a right-to-left
        // script HarfBuzz leaves the glyphs in drawing order, leftmost first.
        auto* buffer = hb_buffer_create();
        hb_buffer_add_utf8 (buffer, text.toRawUTF8(), -1, 0, -1);
        // Sets one script and one direction for the whole buffer, guessed from its contents. That
        // is why a text of mixed scripts, such as the Hebrew name with digits, can't be checked
        // through this method.
        hb_buffer_guess_segment_properties (buffer);
        hb_shape (font, buffer, nullptr, 0);
        unsigned int n = 0;
        const auto* infos = hb_buffer_get_glyph_infos (buffer, &n);
        // Infos and positions point into the buffer's own memory, so both are copied before the
        // buffer is destroyed.
        std::vector<hb_glyph_info_t> result (infos, infos + n);
        if (positions != nullptr)
        {
            const auto* p = hb_buffer_get_glyph_positions (buffer, &n);
            positions->assign (p, p + n);
        }
        hb_buffer_destroy (buffer);
        return result;
    }

    std::vector<int> glyphsOf (const juce::String& text)
    {
        std::vector<int> ids;
        for (const auto& info : shape (text))
            ids.push_back ((int) info.codepoint);
        return ids;
    }

    /** The character's own glyph, as it looks alone. */
    int nominalGlyph (juce::juce_wchar c) const
    {
        // Stays 0, the number of the missing-glyph shape, when the face has no glyph for the
        // character.
        hb_codepoint_t glyph = 0;
        hb_font_get_nominal_glyph (font, (hb_codepoint_t) c, &glyph);
        return (int) glyph;
    }

    // A new HarfBuzz font is scaled to its face's units per em, so the positions from shape() are
    // in font units and are divided by this number to get ems.
    unsigned int unitsPerEm() const { return hb_face_get_upem (face); }

private:
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
};

// Casting to a reference throws std::bad_cast for a typeface of another kind, so a test fails
// there instead of comparing glyph numbers that mean something else.
const GlyphIndexTypeface& faceOf (const ShapedText::Glyph& g)
{
    return dynamic_cast<const GlyphIndexTypeface&> (*g.typeface);
}

// Lists the numbers in the order the shaped text holds its glyphs, which is left to right as
// drawn, the same order ReferenceFace::glyphsOf gives.
std::vector<int> glyphIds (const ShapedText& text)
{
    std::vector<int> ids;
    for (const auto& g : text.getGlyphs())
        ids.push_back (g.glyph);
    return ids;
}

// Gives the tests two ways in: shape() asks the typeface's shaper directly, whatever the text,
// while font() is for calls through ScriptText, which first decides whether the text needs
// shaping.
struct Shaping : ::testing::Test
{
    std::shared_ptr<FontLookAndFeel> look = FontLookAndFeel::getShared();

    FallbackTypeface& typeface() { return dynamic_cast<FallbackTypeface&> (*look->mediumTypeface); }
    juce::Font font (float height = 20.0f) const { return juce::Font (look->mediumTypeface).withHeight (height); }
    std::shared_ptr<const ShapedText> shape (const juce::String& text) { return typeface().getShaper().shape (text); }
};

TEST_F (Shaping, ArabicLettersTakeTheirJoinedForms)
{
    // Five letters that join but don't merge, so five glyphs are expected. The count is asserted
    // first because front() needs at least one glyph.
    const auto word =
        utf8 ("\xd8\xa8\xd9\x8a\xd8\xa7\xd9\x86\xd9\x88"); // بيانو: initial, medial, final, initial, final
    const auto shaped = shape (word);
    ASSERT_EQ (shaped->getGlyphs().size(), 5u);
    auto& face = faceOf (shaped->getGlyphs().front());
    EXPECT_NE (face.getFile(), juce::File()) << "a system face: Inter has no Arabic";
    ReferenceFace reference (face);
    EXPECT_EQ (glyphIds (*shaped), reference.glyphsOf (word));
    for (const auto& g : shaped->getGlyphs())
    {
        EXPECT_EQ (g.typeface, shaped->getGlyphs().front().typeface) << "one face for the word";
        // The nominal glyph is the letter's form when it stands alone. A shaper that only looked
        // each letter up would return exactly that, so a difference shows that the neighbours were
        // taken into account.
        EXPECT_NE (g.glyph, reference.nominalGlyph (g.code)) << "letter " << g.character << " is joined";
    }
    EXPECT_TRUE (shaped->isRightToLeft());
    // The character field is an index in reading order, 0 to 4 here, while the glyphs are listed
    // from the left. In a right-to-left word the leftmost glyph is therefore the last letter, 4.
    EXPECT_EQ (shaped->getGlyphs().front().character, 4) << "the last letter is drawn leftmost";
}

TEST_F (Shaping, AHebrewNameKeepsItsDigitsLeftToRightInsideIt)
{
    // פסנתר 12 חם, drawn from the left: ם ח, the space, 1 2, the space, ר ת נ ס פ
    const auto name = utf8 ("\xd7\xa4\xd7\xa1\xd7\xa0\xd7\xaa\xd7\xa8 12 \xd7\x97\xd7\x9d");
    // In reading order characters 0 to 4 are the first word, 5 a space, 6 and 7 the digits, 8 a
    // space, 9 and 10 the second word. Drawn from the left the line is reversed, except that 6
    // still comes before 7.
    const auto shaped = shape (name);
    std::vector<int> order;
    for (const auto& g : shaped->getGlyphs())
        order.push_back (g.character);
    EXPECT_EQ (order, (std::vector<int> { 10, 9, 8, 6, 7, 5, 4, 3, 2, 1, 0 }));
    EXPECT_TRUE (shaped->isRightToLeft());

    // Below zero, so that a first glyph standing at 0 passes the strict comparison.
    float x = -1.0f;
    for (const auto& g : shaped->getGlyphs())
    {
        auto& face = faceOf (g);
        // Opened anew for each glyph because the face changes within the line. Hebrew letters
        // don't join, so each one is expected to keep its nominal glyph. Spaces are left out of
        // the face checks below, since either face may supply them.
        ReferenceFace reference (face);
        EXPECT_EQ (g.glyph, reference.nominalGlyph (g.code)) << "character " << g.character;
        if (g.code == '1' || g.code == '2')
        {
            EXPECT_EQ (face.getFile(), juce::File()) << "Inter draws the digits";
        }
        else if (! juce::CharacterFunctions::isWhitespace (g.code))
        {
            EXPECT_NE (face.getFile(), juce::File()) << "a system face draws the Hebrew";
        }
        EXPECT_GT (g.x, x) << "left to right as listed";
        x = g.x;
    }
}

TEST_F (Shaping, ADevanagariConjunctIsTheFacesOneGlyph)
{
    // Five characters: three make the conjunct, then come a consonant and its vowel sign. Merging
    // the first three leaves fewer glyphs than characters, which the size check below relies on.
    const auto word = utf8 ("\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xae\xe0\xa4\xbe"); // क्षमा: क्ष is one letter
    const auto shaped = shape (word);
    ASSERT_FALSE (shaped->getGlyphs().empty());
    ReferenceFace reference (faceOf (shaped->getGlyphs().front()));
    EXPECT_EQ (glyphIds (*shaped), reference.glyphsOf (word));
    EXPECT_LT (shaped->getGlyphs().size(), (size_t) word.length());
    // The first glyph must be none of the three parts on their own, or the conjunct was merely
    // drawn as its pieces.
    const auto conjunct = shaped->getGlyphs().front().glyph;
    for (const auto c : { 0x0915, 0x094D, 0x0937 }) // क, the virama, ष
        EXPECT_NE (conjunct, reference.nominalGlyph ((juce::juce_wchar) c));
}

TEST_F (Shaping, ThaiMarksSitOnTheirLettersWhereHarfBuzzPutsThem)
{
    // Two consonants, each carrying a vowel sign and a tone mark, so the marks have to be stacked
    // by offsets and not just placed one after another.
    const auto word = utf8 ("\xe0\xb8\x97\xe0\xb8\xb5\xe0\xb9\x88\xe0\xb8\x99\xe0\xb8\xb5\xe0\xb9\x88"); // ที่นี่
    const auto shaped = shape (word);
    ASSERT_FALSE (shaped->getGlyphs().empty());
    ReferenceFace reference (faceOf (shaped->getGlyphs().front()));
    std::vector<hb_glyph_position_t> positions;
    const auto infos = reference.shape (word, &positions);
    // The loop below indexes both lists with one counter, so unequal sizes must stop the test
    // here.
    ASSERT_EQ (shaped->getGlyphs().size(), infos.size());

    // Font units to the text's units: every face's em is Inter's, Inter's ascender
    // to descender is the font's height.
    const FreeTypeFace inter (t618::resources::InterMedium_ttf, (size_t) t618::resources::InterMedium_ttfSize);
    // Dividing by units per em gives ems, and dividing by Inter's height in ems gives parts of the
    // font height. With 1000 units per em and a height of 1.2 ems, for example, an advance of 600
    // becomes 0.5.
    const auto scale = 1.0f / ((float) reference.unitsPerEm() * inter.heightInEms());
    float pen = 0.0f;
    for (size_t i = 0; i < infos.size(); ++i)
    {
        const auto& g = shaped->getGlyphs()[i];
        EXPECT_EQ (g.glyph, (int) infos[i].codepoint) << i;
        EXPECT_NEAR (g.advance, scale * (float) positions[i].x_advance, 1.0e-5f) << i;
        // An offset shifts only its own glyph and the pen moves on by the advance alone, so a
        // mark's offset must not push the next letter along.
        EXPECT_NEAR (g.x, pen + scale * (float) positions[i].x_offset, 1.0e-5f) << i;
        // HarfBuzz counts y upwards and the drawing counts it downwards, hence the minus sign.
        EXPECT_NEAR (g.y, -scale * (float) positions[i].y_offset, 1.0e-5f) << i;
        pen += scale * (float) positions[i].x_advance;
    }
    // The tolerance is wider than for single glyphs because the pen adds up the rounding of every
    // advance.
    EXPECT_NEAR (shaped->getWidth(), pen, 1.0e-4f);
}

TEST_F (Shaping, EachTextIsShapedOnceWhilePaintsRepeat)
{
    auto& shaper = typeface().getShaper();
    const auto name = utf8 ("\xd7\xa4\xd7\xa1\xd7\xa0\xd7\xaa\xd7\xa8 \xd7\x97\xd7\x9d");
    // The shaper may already have worked for other tests, so only the difference counts. The name
    // must not be among its kept texts yet, or the count wouldn't rise at all.
    const auto before = shaper.getShapingCount();
    juce::Image image (juce::Image::ARGB, 200, 30, true);
    for (int paint = 0; paint < 3; ++paint)
    {
        juce::Graphics g (image);
        // Sizes 14, 15 and 16 share one shaping because glyph positions are kept as parts of the
        // font height and scaled when drawn.
        g.setFont (font (14.0f + (float) paint)); // a new size is the same shaping
        ScriptText::drawText (g, name, juce::Rectangle<float> (0, 0, 200, 30), juce::Justification::centredLeft, true);
    }
    EXPECT_EQ (shaper.getShapingCount(), before + 1);
}

TEST_F (Shaping, TheKeptTextsAreBoundedOldestGoingFirst)
{
    auto& shaper = typeface().getShaper();
    const auto nameNumber = [] (size_t i) { return utf8 ("\xd7\x97\xd7\x9d ") + juce::String ((int) i); };
    // Runs to keptTexts inclusive, which makes keptTexts + 1 different texts, one more than fit,
    // so exactly number 0 has to go.
    for (size_t i = 0; i <= TextShaper::keptTexts; ++i)
        shaper.shape (nameNumber (i));
    const auto count = shaper.getShapingCount();
    // The newest is asked for first because it adds nothing. Asking for number 0 first would shape
    // it again and push out another text.
    shaper.shape (nameNumber (TextShaper::keptTexts));
    EXPECT_EQ (shaper.getShapingCount(), count) << "the newest is kept";
    shaper.shape (nameNumber (0));
    EXPECT_EQ (shaper.getShapingCount(), count + 1) << "the oldest went";
}

//==============================================================================
struct Sample
{
    const char* label;
    const char* utf8;
    // Whether ScriptText::shapeIfNeeded is to return a shaped text for the look's own font; false
    // means it returns null and the framework draws.
    bool shaped;
};

// GoogleTest finds this overload by the argument's type and prints the label in place of the
// struct's raw bytes.
void PrintTo (const Sample& s, std::ostream* out)
{
    *out << s.label;
}

// Uses WithParamInterface because Shaping already derives from ::testing::Test; TestWithParam
// would bring in that base a second time.
class WhichTextIsShaped : public Shaping, public ::testing::WithParamInterface<Sample>
{
};

TEST_P (WhichTextIsShaped, OnlyTextInterCannotDrawLetterByLetterLeftToRight)
{
    const auto text = utf8 (GetParam().utf8);
    EXPECT_EQ (ScriptText::shapeIfNeeded (text, font()) != nullptr, GetParam().shaped);
    // The same Inter data loaded as an ordinary typeface gives null for every sample, the Hebrew
    // one included: the choice depends on the typeface as well as on the text.
    EXPECT_EQ (ScriptText::shapeIfNeeded (
                   text, juce::Font (juce::Typeface::createSystemTypefaceFor (
                             t618::resources::InterMedium_ttf, (size_t) t618::resources::InterMedium_ttfSize)))
                   != nullptr,
               false)
        << "a typeface that is not the look's is drawn as the framework draws it";
}

// Accented Latin and Cyrillic show that being outside ASCII is not enough to need shaping. The
// right-to-left mark shows the reverse: one invisible character after "Bass" is enough.
INSTANTIATE_TEST_SUITE_P (
    Texts, WhichTextIsShaped,
    ::testing::Values (Sample { "Latin", "Warm Bass 2 (old)", false },
                       Sample { "Accented", "Z\xc3\xbcrich \xc3\xa9t\xc3\xa9 \xe2\x80\x94 Ni\xc3\xb1o", false },
                       Sample { "Cyrillic", "\xd0\xa2\xd1\x91\xd0\xbf\xd0\xbb\xd1\x8b\xd0\xb9", false },
                       Sample { "Hebrew", "\xd7\x97\xd7\x9d", true },
                       Sample { "RightToLeftMark", "Bass \xe2\x80\x8f", true },
                       Sample { "Korean", "\xed\x94\xbc\xec\x95\x84\xeb\x85\xb8", true },
                       Sample { "Devanagari", "\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7", true }),
    [] (const auto& test) { return t618test::testNameOf (test.param.label); });

//==============================================================================
/** A name drawn in white on black in a 240 x 30 area of a wider image. */
struct DrawnName
{
    std::vector<t618test::DrawnGlyph> glyphs;
    // 60 columns wider than the usual area, so that ink running past its right edge lands on the
    // image and can be counted.
    juce::Image image { juce::Image::ARGB, 300, 30, true };
    static constexpr int areaWidth = 240;

    DrawnName (const juce::String& text, const juce::Font& font, int width = areaWidth)
    {
        // On opaque black the edge pixels of white letters turn grey by how much they are covered,
        // so the brightness test in inkBetween counts those that are more than about half covered.
        image.clear (image.getBounds(), juce::Colours::black);
        t618test::GlyphRecorder recorder (image, glyphs);
        juce::Graphics g (recorder);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        ScriptText::drawText (g, text, juce::Rectangle<int> (0, 0, width, 30), juce::Justification::centredLeft, true);
    }

    /** Pixels with ink in the columns [left, right). */
    int inkBetween (int left, int right) const
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = left; x < right; ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
        return n;
    }
};

// Combines the shared fixture with a parameter in the same way as WhichTextIsShaped.
class ShapedNameInAnotherScript : public Shaping, public ::testing::WithParamInterface<t618test::ScriptName>
{
};

TEST_P (ShapedNameInAnotherScript, DrawsItsGlyphsWithInkAndNoBox)
{
    const auto name = GetParam().text();
    const DrawnName drawn (name, font());
    const auto count = t618test::countGlyphs (drawn.glyphs);
    EXPECT_EQ (count.boxes, 0);
    EXPECT_GE (count.inked, t618test::shapedInkAtLeast (GetParam()));
    // Asks for more than 20 bright pixels per expected glyph, summed over the whole area: a name
    // with at least 5 inked glyphs needs over 100.
    EXPECT_GT (drawn.inkBetween (0, DrawnName::areaWidth), 20 * t618test::shapedInkAtLeast (GetParam()))
        << "each glyph leaves some ink";
    t618test::keepImageIfAsked (drawn.image, juce::String ("shaped-") + GetParam().label);
}

INSTANTIATE_TEST_SUITE_P (Scripts, ShapedNameInAnotherScript, ::testing::ValuesIn (t618test::namesInOtherScripts()),
                          [] (const auto& test) { return t618test::testNameOf (test.param.label); });

// Follows the word through ScriptText::drawText to the glyphs that reach the graphics context,
// where ArabicLettersTakeTheirJoinedForms looks only at the shaper's result.
TEST_F (Shaping, AnArabicNameIsDrawnWithTheGlyphsHarfBuzzGives)
{
    const auto word = utf8 ("\xd8\xa8\xd9\x8a\xd8\xa7\xd9\x86\xd9\x88"); // بيانو
    const DrawnName drawn (word, font());
    ASSERT_FALSE (drawn.glyphs.empty());
    ReferenceFace reference (dynamic_cast<const GlyphIndexTypeface&> (*drawn.glyphs.front().typeface));
    std::vector<int> ids;
    for (const auto& g : drawn.glyphs)
        ids.push_back (g.glyph);
    EXPECT_EQ (ids, reference.glyphsOf (word));
    EXPECT_GT (drawn.inkBetween (0, DrawnName::areaWidth), 50);
}

TEST_F (Shaping, ANameTooWideEndsInDotsInsideItsArea)
{
    // بيانو دافئ جدا جدا جدا, in an area far too narrow: the dots end the line, which
    // runs right to left, so they stand at its left.
    const auto name = utf8 ("\xd8\xa8\xd9\x8a\xd8\xa7\xd9\x86\xd9\x88 \xd8\xaf\xd8\xa7\xd9\x81\xd8\xa6 "
                            "\xd8\xac\xd8\xaf\xd8\xa7 \xd8\xac\xd8\xaf\xd8\xa7 \xd8\xac\xd8\xaf\xd8\xa7");
    constexpr int narrow = 70;
    const DrawnName drawn (name, font(), narrow);
    // Counting starts at column 71, so column 70, the first one outside the area, may still catch
    // the edge of a letter.
    EXPECT_EQ (drawn.inkBetween (narrow + 1, drawn.image.getWidth()), 0) << "nothing beyond the area";
    EXPECT_GT (drawn.inkBetween (0, narrow), 50);

    ASSERT_GE (drawn.glyphs.size(), 3u);
    // The recorded glyphs run from left to right, so the dots that end a right-to-left line are
    // the first three. Each is looked up in the face that drew it, since glyph numbers differ from
    // face to face.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (
            drawn.glyphs[i].glyph,
            ReferenceFace (dynamic_cast<const GlyphIndexTypeface&> (*drawn.glyphs[i].typeface)).nominalGlyph ('.'))
            << "glyph " << i << " is a dot";
}
} // namespace
