// Text fitted into an area over several lines (messages, questions, notes): text
// Inter draws letter by letter is drawn exactly as the framework fits it; a name
// that needs shaping keeps its shaped glyphs and order, on one line squeezed, or
// broken between words with "..." ending the last line allowed.

#include "look/FontLookAndFeel.h"
#include "look/InlineMenu.h"
#include "look/ScriptText.h"

#include "common/DrawnGlyphs.h"
#include "common/ShapedGlyphs.h"
#include "common/TestNames.h"

#include <gtest/gtest.h>

namespace
{
using namespace t618::gui;
using t618test::ScriptName;

// The plain juce::String constructor takes a char pointer as ASCII, so text with accented or
// Arabic letters has to come through here.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** The process's look as the default, as the editor sets it. */
struct WithTheLook : ::testing::Test
{
    // The default is set as a raw pointer that does not keep the look alive; the look member does
    // that, and it is initialised before this body runs.
    WithTheLook() { juce::LookAndFeel::setDefaultLookAndFeel (look.get()); }
    ~WithTheLook() override
    {
        // The default is cleared here because the destructor's body runs before the look member is
        // released. Emptying the typeface cache keeps fonts found through this look from reaching
        // later tests.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    std::shared_ptr<FontLookAndFeel> look = FontLookAndFeel::getShared();
};

/** A fitting: the area (in a 400 x 80 image), how it is placed, the lines allowed. */
struct Fitting
{
    // The area must fit in the 400 x 80 image. A minimum scale of 0 selects JUCE's default limit
    // for squeezing, and 1 forbids squeezing, so text that is too long has to be shortened.
    const char* label;
    const char* text;
    int width, height;
    juce::Justification justification;
    int maxLines;
    float minimumHorizontalScale;
};

// GoogleTest finds this function through the type of its argument, so it has to stay in the same
// namespace as Fitting. Without it a failing case would be printed as raw bytes.
void PrintTo (const Fitting& f, std::ostream* out)
{
    *out << f.label;
}

/** The text fitted in white on black by one of the two calls; the glyphs it drew. */
template <typename Draw>
juce::Image fitted (const Fitting& f, float fontHeight, Draw&& draw,
                    std::vector<t618test::DrawnGlyph>* glyphs = nullptr)
{
    // The opaque black ground matters, as ink is later counted by brightness.
    juce::Image image (juce::Image::ARGB, 400, 80, true);
    image.clear (image.getBounds(), juce::Colours::black);
    std::vector<t618test::DrawnGlyph> drawn;
    {
        // Both ways of drawing go through the same recorder, so a difference in pixels comes from
        // the fitting alone. The block ends the drawing before the glyphs are copied, and Graphics
        // goes before the recorder it refers to.
        t618test::GlyphRecorder recorder (image, drawn);
        juce::Graphics g (recorder);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (fontHeight));
        draw (g, f);
    }
    // Callers that compare just pixels leave the pointer null.
    if (glyphs != nullptr)
        *glyphs = drawn;
    return image;
}

// Counts pixels that are not exactly equal, with no tolerance. Both images must have the same
// size, since a's size sets the loops.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

// Counts bright pixels from column left up to but not including right, so 0 to 400 covers the
// whole image. The threshold of one half leaves out faint antialiased edges.
int inkBetween (const juce::Image& image, int left, int right)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = left; x < right; ++x)
            n += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    return n;
}

// The text is passed apart from the Fitting, because the shaped tests build theirs at run time and
// leave the text field empty.
void drawShaped (juce::Graphics& g, const Fitting& f, const juce::String& text)
{
    ScriptText::drawFittedText (g, text, { 0, 0, f.width, f.height }, f.justification, f.maxLines,
                                f.minimumHorizontalScale);
}

//==============================================================================
struct LatinFitting : WithTheLook, ::testing::WithParamInterface<Fitting>
{
};

TEST_P (LatinFitting, IsPixelIdenticalToTheFrameworks)
{
    const auto& f = GetParam();
    const auto ours = fitted (f, 13.0f, [] (auto& g, const auto& p) { drawShaped (g, p, utf8 (p.text)); });
    const auto framework = fitted (f, 13.0f,
                                   [] (auto& g, const auto& p)
                                   {
                                       g.drawFittedText (utf8 (p.text), { 0, 0, p.width, p.height }, p.justification,
                                                         p.maxLines, p.minimumHorizontalScale);
                                   });
    // Two blank images would also be identical, so the framework's picture must first show more
    // than 50 bright pixels.
    EXPECT_GT (inkBetween (framework, 0, 400), 50);
    EXPECT_EQ (differingPixels (ours, framework), 0);
}

const auto sentence = "Could not rename Warm Bass 2 (old): a preset of that name is in the folder Keys already.";

// Each case forces a different outcome: Squeezed allows one line, Wrapped has room for four, and
// Shortened forbids squeezing, so the sentence must be cut. In the accented text no hex digit may
// follow a byte escape directly, or the compiler would read it as part of the escape.
INSTANTIATE_TEST_SUITE_P (
    Texts, LatinFitting,
    ::testing::Values (Fitting { "OneLine", "Warm Bass 2 saved.", 300, 40, juce::Justification::centredLeft, 2, 0.0f },
                       Fitting { "Squeezed", "Warm Bass 2 (old) saved in Keys.", 150, 20,
                                 juce::Justification::centredLeft, 1, 0.0f },
                       Fitting { "Wrapped", sentence, 220, 80, juce::Justification::centredTop, 4, 0.0f },
                       Fitting { "Shortened", sentence, 160, 40, juce::Justification::topLeft, 2, 1.0f },
                       Fitting { "LineBreaks", "Tags: warm, pad\nA soft pad for slow chords", 300, 60,
                                 juce::Justification::centredLeft, 2, 0.0f },
                       Fitting { "Accented", "Z\xc3\xbcrich \xc3\xa9t\xc3\xa9 \xe2\x80\x94 Ni\xc3\xb1o", 300, 40,
                                 juce::Justification::centred, 2, 0.0f }),
    t618test::PrintedName());

//==============================================================================
struct ShapedNameFitted : WithTheLook, ::testing::WithParamInterface<ScriptName>
{
};

TEST_P (ShapedNameFitted, KeepsItsShapedGlyphsOnOneLine)
{
    const auto name = GetParam().text();
    // A name without shaped glyphs would make the count below meaningless, so the test stops here.
    ASSERT_FALSE (t618test::shapedGlyphsOf (name).empty());
    const Fitting f { "", "", 380, 40, juce::Justification::centredLeft, 2, 0.0f };
    std::vector<t618test::DrawnGlyph> glyphs;
    const auto image = fitted (
        f, 13.0f, [&] (auto& g, const auto& p) { drawShaped (g, p, "Could not delete \"" + name + "\"."); }, &glyphs);
    // The name's whole run of glyphs must turn up once and in order; boxes would stand for
    // characters the font lacks.
    EXPECT_EQ (t618test::timesDrawnShaped (glyphs, name), 1);
    EXPECT_EQ (t618test::countGlyphs (glyphs).boxes, 0);
}

TEST_P (ShapedNameFitted, IsSqueezedOntoTheOneLineAllowed)
{
    const auto name = GetParam().text();
    const auto text = "Saved " + name + " in the folder Keys.";
    const auto width = ScriptText::getStringWidth (juce::Font (13.0f), text);
    // The area is 0.85 of the natural width, too narrow without a squeeze but well above the
    // limit: a text 200 wide gets 170, where 140 would still be allowed.
    const auto narrower = (int) std::ceil (0.85f * width); // a squeeze to 0.7 of its width is allowed
    const Fitting f { "", "", narrower, 30, juce::Justification::centredLeft, 1, 0.0f };
    std::vector<t618test::DrawnGlyph> glyphs;
    const auto image = fitted (
        f, 13.0f, [&] (auto& g, const auto& p) { drawShaped (g, p, text); }, &glyphs);
    EXPECT_EQ (t618test::timesDrawnShaped (glyphs, name), 1) << "all of it, not shortened";
    // The check starts one column past the edge, which leaves room for an antialiased border. Ink
    // further right would mean that the text was measured narrower than it is drawn.
    EXPECT_EQ (inkBetween (image, narrower + 1, 400), 0) << "inside its area";
    t618test::keepImageIfAsked (image, juce::String ("fitted-squeezed-") + GetParam().label);
}

INSTANTIATE_TEST_SUITE_P (Names, ShapedNameFitted, ::testing::ValuesIn (t618test::namesThatNeedShaping()),
                          [] (const auto& test) { return t618test::testNameOf (test.param.label); });

using ShapedTextFitted = WithTheLook;

TEST_F (ShapedTextFitted, BreaksBetweenWordsAndEndsTheLastLineAllowedWithDots)
{
    // بيانو دافئ, then more words than two lines hold: the first line holds the two
    // words, the second ends in dots (at its left: the text runs right to left).
    const auto firstLine = utf8 ("\xd8\xa8\xd9\x8a\xd8\xa7\xd9\x86\xd9\x88 \xd8\xaf\xd8\xa7\xd9\x81\xd8\xa6");
    // Eight words, while two lines of two words hold four, so the text must be cut.
    const auto text = firstLine + " " + firstLine + " " + firstLine + " " + firstLine;
    // Rounded up with 2 pixels to spare, so that rounding cannot push the second word off the
    // first line, while a third word still does not fit.
    const auto width = (int) std::ceil (ScriptText::getStringWidth (juce::Font (13.0f), firstLine)) + 2;
    const Fitting f { "", "", width, 60, juce::Justification::topLeft, 2, 1.0f };
    std::vector<t618test::DrawnGlyph> glyphs;
    const auto image = fitted (
        f, 13.0f, [&] (auto& g, const auto& p) { drawShaped (g, p, text); }, &glyphs);

    // At least once and not exactly once, which leaves open what the second line keeps in front of
    // its dots.
    EXPECT_GE (t618test::timesDrawnShaped (glyphs, firstLine), 1);
    // The dot's glyph is taken from text shaped the same way, with an Arabic letter in front.
    // Glyphs are listed from the left, so in a right-to-left run the first one is a dot.
    const auto dot = t618test::shapedGlyphsOf (utf8 ("\xd8\xa8...")).front(); // "...ب" from the left
    const auto dots = std::count_if (glyphs.begin(), glyphs.end(), [&] (const auto& d) { return d.glyph == dot; });
    EXPECT_EQ (dots, 3);
    EXPECT_EQ (inkBetween (image, width + 1, 400), 0) << "inside its area";
    // The line height is 13, so one line cannot ink more than 13 rows and two lines stay below 27.
    // Counting inked rows tells the number of lines without knowing where they were placed.
    const auto lineHeight = juce::Font (13.0f).getHeight();
    int inkedRows = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        inkedRows += inkBetween (image.getClippedImage ({ 0, y, 400, 1 }), 0, 400) > 0 ? 1 : 0;
    EXPECT_GT ((float) inkedRows, lineHeight) << "two lines";
    EXPECT_LT ((float) inkedRows, 2.0f * lineHeight + 1.0f) << "no third";
    t618test::keepImageIfAsked (image, "fitted-two-lines-with-dots");
}

//==============================================================================
struct MenuOfANamedFolder : WithTheLook, ::testing::WithParamInterface<ScriptName>
{
};

// The menu has to measure a name the same way it draws it, or a shaped name would be cut off or
// squeezed. The look must be the default here, as the menu finds its fonts through it.
TEST_P (MenuOfANamedFolder, DrawsTheNameShapedAndWideEnough)
{
    const auto name = GetParam().text();
    juce::Component parent;
    parent.setSize (600, 400);
    InlineMenu menu;
    menu.show (parent, { 20, 20 }, parent.getLocalBounds(),
               { InlineMenu::Page { InlineMenu::makeHeader (name), InlineMenu::makeItem (1, "Move to " + name) } },
               [] (int) {});
    const auto glyphs = t618test::paintNotingGlyphs (menu);
    EXPECT_EQ (t618test::timesDrawnShaped (glyphs, name), 2) << "the header and the item";
    // Just the header's width is checked, in the header's own font height. This is a lower bound,
    // because the longer item text may make the menu wider.
    EXPECT_GE ((float) menu.getWidth(),
               ScriptText::getStringWidth (juce::Font (InlineMenu::headerFontHeight), name) + InlineMenu::textPadding);
}

INSTANTIATE_TEST_SUITE_P (Names, MenuOfANamedFolder, ::testing::ValuesIn (t618test::namesThatNeedShaping()),
                          [] (const auto& test) { return t618test::testNameOf (test.param.label); });
} // namespace
