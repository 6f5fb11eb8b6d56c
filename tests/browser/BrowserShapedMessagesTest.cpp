// A message, question or note that names a preset or folder draws the name shaped
// and ordered as the lists do: the message strip, the warning question, the edit
// panel's explanation and message lines and its description field (not being
// edited), and an unreadable folder's empty list.

#include "browser/BrowserListBox.h"
#include "browser/MessageStrip.h"
#include "browser/SavePanel.h"
#include "browser/WarningInlinePanel.h"
#include "look/FontLookAndFeel.h"

#include "common/DrawnGlyphs.h"
#include "common/ShapedGlyphs.h"
#include "common/TestNames.h"

#include <gtest/gtest.h>

namespace
{
using namespace t618::gui;
using t618test::DrawnGlyph;
using t618test::ScriptName;

/** A place that draws a sentence naming a preset or folder; what it drew. */
struct Site
{
    // Names the site in failure output and in the test's name.
    const char* label;
    // Builds the component, gives it a sentence around the name, paints it and returns the glyphs
    // noted; the component is gone when the call returns.
    std::vector<DrawnGlyph> (*paintNaming) (const juce::String& name);
};

// GoogleTest finds this by its name and prints the label instead of the raw bytes of the struct.
void PrintTo (const Site& s, std::ostream* out)
{
    *out << s.label;
}

std::vector<DrawnGlyph> messageStrip (const juce::String& name)
{
    // The counter stays at 0, so no time passes for the strip between showing and painting.
    MessageStrip strip ([] { return 0u; });
    strip.place ({ 0, 0, 560, 40 }, 1.0f);
    strip.show ("Could not delete \"" + name + "\": the file is read-only.");
    return t618test::paintNotingGlyphs (strip);
}

std::vector<DrawnGlyph> warningQuestion (const juce::String& name)
{
    WarningInlinePanel panel;
    panel.setSize ((int) WarningInlinePanel::designWidth, 150);
    // Both callbacks stay empty because the question is only painted, never answered.
    panel.ask ("Delete the folder \"" + name + "\" and the 3 presets in it?", {}, {});
    return t618test::paintNotingGlyphs (panel);
}

// Sizes and prepares the panel before a text is set, and hands the same panel back so that the
// setter can follow in one expression.
SavePanel& openSavePanel (SavePanel& panel)
{
    panel.setSize ((int) SavePanel::designWidth, 320);
    panel.prepare (SavePanel::Mode::save);
    return panel;
}

std::vector<DrawnGlyph> savePanelInfo (const juce::String& name)
{
    SavePanel panel;
    openSavePanel (panel).setInfo ("Saves over \"" + name + "\" in Keys.");
    return t618test::paintNotingGlyphs (panel);
}

std::vector<DrawnGlyph> savePanelMessage (const juce::String& name)
{
    SavePanel panel;
    openSavePanel (panel).setMessageLine ("A preset named \"" + name + "\" is in Keys already.");
    return t618test::paintNotingGlyphs (panel);
}

std::vector<DrawnGlyph> savePanelDescription (const juce::String& name)
{
    SavePanel panel;
    openSavePanel (panel).setDescriptionText ("A soft pad, after " + name + ", for slow chords.");
    return t618test::paintNotingGlyphs (panel);
}

// A model without rows, so that the list has its empty text to draw.
struct NoRows : juce::ListBoxModel
{
    int getNumRows() override { return 0; }
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
};

std::vector<DrawnGlyph> emptyList (const juce::String& name)
{
    // Declared before the list, which keeps a pointer to it, and therefore destroyed after it.
    NoRows model;
    BrowserListBox list ("presets", &model);
    list.setSize (800, 300);
    list.setEmptyText ("The folder \"" + name + "\" cannot be read (permissions?), so its presets cannot be listed.");
    return t618test::paintNotingGlyphs (list);
}

// A new site needs only a function and a row here; it is then tried with every script name.
const Site sites[] = {
    { "MessageStrip", messageStrip },
    { "WarningQuestion", warningQuestion },
    { "SavePanelInfo", savePanelInfo },
    { "SavePanelMessage", savePanelMessage },
    { "SavePanelDescription", savePanelDescription },
    { "UnreadableFolderList", emptyList },
};

// Makes the shared look the default before a site builds its component, so that the component
// draws with its fonts. The member is initialized before the constructor's body runs, so
// look.get() is valid there.
struct NamedInAMessage : ::testing::TestWithParam<std::tuple<Site, ScriptName>>
{
    NamedInAMessage() { juce::LookAndFeel::setDefaultLookAndFeel (look.get()); }
    ~NamedInAMessage() override
    {
        // The default is taken back before the fixture lets go of its share of the look, and the
        // typeface cache is emptied so that no test inherits cached fonts.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    std::shared_ptr<FontLookAndFeel> look = FontLookAndFeel::getShared();
};

TEST_P (NamedInAMessage, DrawsTheNameWithItsShapedGlyphsInOrder)
{
    const auto& [site, script] = GetParam();
    const auto name = script.text();
    // A name without shaped glyphs would leave the count below with nothing to look for.
    ASSERT_FALSE (t618test::shapedGlyphsOf (name).empty());
    const auto drawn = site.paintNaming (name);
    // Exactly one: 0 means the name was drawn unshaped or in another order, 2 that it was drawn
    // twice.
    EXPECT_EQ (t618test::timesDrawnShaped (drawn, name), 1);
    EXPECT_EQ (t618test::countGlyphs (drawn).boxes, 0);
}

INSTANTIATE_TEST_SUITE_P (Sites, NamedInAMessage,
                          ::testing::Combine (::testing::ValuesIn (sites),
                                              ::testing::ValuesIn (t618test::namesThatNeedShaping())),
                          [] (const auto& test) {
                              // The joined label contains a space, which GoogleTest doesn't accept
                              // in a test name, so it goes through testNameOf().
                              return t618test::testNameOf (std::string (std::get<0> (test.param).label) + " "
                                                           + std::get<1> (test.param).label);
                          });
} // namespace
