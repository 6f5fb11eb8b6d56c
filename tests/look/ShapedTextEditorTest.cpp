// A field shows a name that needs shaping shaped while it is not being edited (a
// multi-line one line by line); while it has the keys the framework's editor shows it, with its caret.
// Latin text is the framework's at all times.

// Before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "look/FontLookAndFeel.h"
#include "look/GlyphIndexTypeface.h"
#include "look/ScriptText.h"
#include "look/ShapedTextEditor.h"

#include "common/DrawnGlyphs.h"
#include "common/MessagePump.h"
#include "common/QueuedXEvents.h"

#include <algorithm>

namespace
{
using namespace t618::gui;

struct ShapedField : ::testing::Test
{
    std::shared_ptr<FontLookAndFeel> look = FontLookAndFeel::getShared();
    ShapedTextEditor field;

    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (look.get());
        field.setBounds (0, 0, 260, 26);
        field.applyFontToAllText (juce::Font (16.0f));
    }

    void TearDown() override
    {
        if (field.isOnDesktop())
            field.removeFromDesktop();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    /** The glyph numbers the field drew with the typeface that numbers glyphs as a face does. */
    std::vector<int> shapedGlyphsDrawn()
    {
        std::vector<int> ids;
        for (const auto& g : t618test::paintNotingGlyphs (field))
            if (dynamic_cast<GlyphIndexTypeface*> (g.typeface.get()) != nullptr)
                ids.push_back (g.glyph);
        return ids;
    }

    int allGlyphsDrawn() { return (int) t618test::paintNotingGlyphs (field).size(); }

    std::vector<int> shapedGlyphsOf (const juce::String& text)
    {
        std::vector<int> ids;
        if (const auto shaped = ScriptText::shapeIfNeeded (text, field.getFont()))
            for (const auto& g : shaped->getGlyphs())
                ids.push_back (g.glyph);
        return ids;
    }
};

const auto arabic = juce::String::fromUTF8 ("\xd8\xa8\xd9\x8a\xd8\xa7\xd9\x86\xd9\x88"); // بيانو

TEST_F (ShapedField, ShowsANameThatNeedsShapingShapedWhenNotEdited)
{
    field.setText (arabic, false);
    ASSERT_FALSE (shapedGlyphsOf (arabic).empty());
    EXPECT_EQ (shapedGlyphsDrawn(), shapedGlyphsOf (arabic));
    EXPECT_TRUE (field.isShowingShaped());
    EXPECT_EQ (allGlyphsDrawn(), (int) shapedGlyphsOf (arabic).size()) << "the letters drawn one by one are not";
}

TEST_F (ShapedField, ShowsLatinAsTheFrameworkDoes)
{
    field.setText (arabic, false);
    t618test::paintNotingGlyphs (field);
    field.setText ("Warm Bass", false);
    EXPECT_TRUE (shapedGlyphsDrawn().empty());
    EXPECT_FALSE (field.isShowingShaped());
    EXPECT_EQ (allGlyphsDrawn(), 8) << "the framework's letters again";
}

TEST_F (ShapedField, ShowsTheFrameworksLayoutWhileEditedAndShapedAgainAfter)
{
    field.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    field.setVisible (true);
    field.setText (arabic, false);
    field.grabKeyboardFocus();
    // The X server's answer to the grab comes later as an event, which hands the
    // keys back to the field if it is handled after they were given away: wait until
    // the server has the window focused, then let that event through (the query
    // itself reads it into the client library's queue, where it would otherwise wait).
    auto* peer = field.getPeer();
    ASSERT_NE (peer, nullptr);
    t618test::pumpMessagesUntil ([&] { return peer->isFocused(); }, 2000);
    t618test::handOverQueuedXEvents();
    ASSERT_TRUE (field.hasKeyboardFocus (true));
    EXPECT_TRUE (shapedGlyphsDrawn().empty()) << "the caret moves over the editor's own layout";
    EXPECT_FALSE (field.isShowingShaped());

    // The field shows its shaped text from its next repaint, which a loaded machine
    // may hold back a few frames.
    field.giveAwayKeyboardFocus();
    t618test::pumpMessagesUntil ([&] { return field.isShowingShaped(); }, 2000);
    EXPECT_EQ (shapedGlyphsDrawn(), shapedGlyphsOf (arabic));
}

TEST_F (ShapedField, AMultiLineFieldShowsEachLineShaped)
{
    field.setMultiLine (true, true);
    field.setBounds (0, 0, 260, 80);
    field.setText ("A soft pad\n" + arabic, false);
    const auto drawn = shapedGlyphsDrawn();
    const auto wanted = shapedGlyphsOf (arabic);
    ASSERT_FALSE (wanted.empty());
    EXPECT_TRUE (field.isShowingShaped());
    EXPECT_NE (std::search (drawn.begin(), drawn.end(), wanted.begin(), wanted.end()), drawn.end())
        << "the second line, joined";
}
} // namespace
