// Preset names in scripts Inter lacks are drawn with the system's faces in the
// lists, the search field and the edit panel's NAME field: no glyph is a box.

#include "BrowserTestSupport.h"

#include "common/DrawnGlyphs.h"
#include "common/TestNames.h"
#include "look/T618FontLookAndFeel.h"

using namespace browsertest;
using t618test::ScriptName;

namespace
{
/** The browser with the process's look as the default, as the editor sets it. */
struct ScriptNamesInTheBrowser : BrowserFixture, ::testing::WithParamInterface<ScriptName>
{
    void SetUp() override
    {
        look = T618FontLookAndFeel::getShared();
        juce::LookAndFeel::setDefaultLookAndFeel (look.get());
        BrowserFixture::SetUp();
    }

    void TearDown() override
    {
        BrowserFixture::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        look.reset();
        juce::Typeface::clearTypefaceCache();
    }

    /** Paints the browser; what it drew, and a failure for every box. */
    t618test::GlyphCount paintAndCount (const char* what)
    {
        juce::Image image;
        const auto count = t618test::countGlyphs (t618test::paintNotingGlyphs (*browser, &image));
        EXPECT_EQ (count.boxes, 0) << what;
        t618test::keepImageIfAsked (image, juce::String (GetParam().label) + "-browser-" + what);
        return count;
    }

    std::shared_ptr<T618FontLookAndFeel> look;
};

TEST_P (ScriptNamesInTheBrowser, ListsSearchAndNameFieldDrawEveryCharacter)
{
    const auto name = GetParam().text();
    const auto visible = t618test::visibleCharacters (name);
    writePreset (*target, "Keys/" + name);
    open();
    pollAndInstall();
    showFolder ("Keys");
    selectPreset ("Keys/" + name);
    const auto listed = paintAndCount ("lists");
    EXPECT_GE (listed.inked, visible) << "the preset list shows the name";

    browser->getSaving().doSave (true);
    panelField (SavePanel::Field::name).setText (name, false);
    const auto named = paintAndCount ("name-field");
    EXPECT_GE (named.inked, visible) << "the NAME field shows the name";
    browser->closeSavePanel();

    search (name);
    ASSERT_EQ (rowNames (*browser), juce::StringArray ({ name }));
    const auto searched = paintAndCount ("search");
    EXPECT_GE (searched.inked, 2 * visible) << "the field and the list show the name";
}

INSTANTIATE_TEST_SUITE_P (Scripts, ScriptNamesInTheBrowser, ::testing::ValuesIn (t618test::namesInOtherScripts()),
                          [] (const auto& test) { return t618test::testNameOf (test.param.label); });
} // namespace
