// Preset names in scripts Inter lacks are drawn with the system's faces in the
// lists, the search field and the edit panel's NAME field: no glyph is a box.

#include "BrowserTestSupport.h"

#include "common/DrawnGlyphs.h"
#include "common/ShapedGlyphs.h"
#include "common/TestNames.h"
#include "look/FontLookAndFeel.h"

using namespace browsertest;
using t618test::ScriptName;

namespace
{
/** The browser with the process's look as the default, as the editor sets it. */
struct BrowserWithTheLook : BrowserFixture
{
    // The look becomes the default before the base fixture sets up the browser, so its components
    // find these fonts from the start.
    void SetUp() override
    {
        look = FontLookAndFeel::getShared();
        juce::LookAndFeel::setDefaultLookAndFeel (look.get());
        BrowserFixture::SetUp();
    }

    // Goes in the reverse order: first the browser that draws with the look, then the default that
    // refers to it, then our own reference. Clearing the typeface cache last keeps faces from this
    // test out of the next one.
    void TearDown() override
    {
        BrowserFixture::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        look.reset();
        juce::Typeface::clearTypefaceCache();
    }

    // JUCE does not own the default look, so this reference keeps it alive while the browser uses
    // it.
    std::shared_ptr<FontLookAndFeel> look;
};

// Runs once for each name in another script. A box fails the test through paintAndCount(), and the
// ink counts catch the other failure, a name that is not drawn at all.
struct ScriptNamesInTheBrowser : BrowserWithTheLook, ::testing::WithParamInterface<ScriptName>
{
    /** Paints the browser; what it drew, and a failure for every box. */
    t618test::GlyphCount paintAndCount (const char* what)
    {
        juce::Image image;
        const auto count = t618test::countGlyphs (t618test::paintNotingGlyphs (*browser, &image));
        // An expectation and not an assertion, so the picture is still kept and the later views
        // are still painted after a failure.
        EXPECT_EQ (count.boxes, 0) << what;
        t618test::keepImageIfAsked (image, juce::String (GetParam().label) + "-browser-" + what);
        return count;
    }
};

TEST_P (ScriptNamesInTheBrowser, ListsSearchAndNameFieldDrawEveryCharacter)
{
    const auto name = GetParam().text();
    // The least number of inked glyphs the name gives when drawn once. The checks use it as a
    // lower bound because the browser draws other text as well.
    const auto inkAtLeast = t618test::shapedInkAtLeast (GetParam());
    writePreset (*target, "Keys/" + name);
    open();
    pollAndInstall();
    showFolder ("Keys");
    selectPreset ("Keys/" + name);
    const auto listed = paintAndCount ("lists");
    EXPECT_GE (listed.inked, inkAtLeast) << "the preset list shows the name";

    browser->getSaving().doSave (true);
    panelField (SavePanel::Field::name).setText (name, false);
    const auto named = paintAndCount ("name-field");
    EXPECT_GE (named.inked, inkAtLeast) << "the NAME field shows the name";
    // Closed before the search, or the NAME field would add its own copy of the name to the count.
    browser->closeSavePanel();

    search (name);
    ASSERT_EQ (rowNames (*browser), juce::StringArray ({ name }));
    const auto searched = paintAndCount ("search");
    // The name must be drawn twice: if one copy inks at least 5 glyphs, the whole browser has to
    // ink at least 10.
    EXPECT_GE (searched.inked, 2 * inkAtLeast) << "the field and the list show the name";
}

INSTANTIATE_TEST_SUITE_P (Scripts, ScriptNamesInTheBrowser, ::testing::ValuesIn (t618test::namesInOtherScripts()),
                          [] (const auto& test) { return t618test::testNameOf (test.param.label); });

using ShapedNamesInTheBrowser = BrowserWithTheLook;

// Counts exactly how often each name is drawn in its shaped form, where the tests above only set a
// lower bound. Letters drawn one by one and not joined would not be counted, and a view that is
// missing or added changes the number.
TEST_F (ShapedNamesInTheBrowser, ListsAndFieldsDrawAnArabicNameJoinedInAHebrewFolder)
{
    // Spelled as UTF-8 bytes, so the names do not depend on the character set the compiler assumes
    // for the source.
    const auto folder = juce::String::fromUTF8 ("\xd7\xa7\xd7\x9c\xd7\x99\xd7\x93\xd7\x99\xd7\x9d"); // קלידים
    const auto name = juce::String::fromUTF8 ("\xd8\xa8\xd9\x8a\xd8\xa7\xd9\x86\xd9\x88 "
                                              "\xd8\xaf\xd8\xa7\xd9\x81\xd8\xa6"); // بيانو دافئ
    // Without shaped glyphs to look for, the counts below would mean nothing, so the test stops
    // here.
    ASSERT_FALSE (t618test::shapedGlyphsOf (name).empty());
    writePreset (*target, folder + "/" + name);
    open();
    pollAndInstall();
    showFolder (folder);
    selectPreset (folder + "/" + name);
    const auto lists = t618test::paintNotingGlyphs (*browser);
    EXPECT_EQ (t618test::timesDrawnShaped (lists, name), 1) << "the preset list";
    EXPECT_EQ (t618test::timesDrawnShaped (lists, folder), 1) << "the folder list";

    browser->getSaving().doSave (true);
    panelField (SavePanel::Field::name).setText (name, false);
    EXPECT_EQ (t618test::timesDrawnShaped (t618test::paintNotingGlyphs (*browser), name), 2)
        << "the NAME field, not being edited, and the list";
    browser->closeSavePanel();

    search (name);
    const auto searched = t618test::paintNotingGlyphs (*browser);
    EXPECT_EQ (t618test::timesDrawnShaped (searched, name), 3)
        << "the search field, the list and the message strip quoting the search";
    // The search lists presets from any folder, so the row names its folder in a column of its
    // own, next to the folder list on the left.
    EXPECT_EQ (t618test::timesDrawnShaped (searched, folder), 2) << "the folder list and the list's folder column";
}
} // namespace
