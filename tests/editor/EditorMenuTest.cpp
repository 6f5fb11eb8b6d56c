// The editor's menu, the guides it opens, the settings it switches and the
// default size it stores.

#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "bank/SavePlanning.h"
#include "bank/SettingsFile.h"
#include "core/GlobalGuiSettings.h"
#include "editor/HostDetection.h"
#include "editor/UserGuides.h"
#include "look/DesktopLauncher.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace t618;
using t618test::FakeMachine;
using t618test::OpenEditor;

namespace
{
// Flattens a page to its texts, with a separator as ---, so one comparison covers the rows, their
// order and the separators.
juce::StringArray rowTexts (const gui::InlineMenu::Page& page)
{
    juce::StringArray texts;
    for (const auto& item : page)
        texts.add (item.separator ? "---" : item.text);
    return texts;
}
} // namespace

TEST (EditorMenu, TwoPagesWithTheManualsOnTheSecond)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    const auto pages = editor.getEditorMenu().buildPages();
    ASSERT_EQ (pages.size(), 2u);
    // The labels and tooltip rows name the current state, so these texts hold only while both
    // settings are on.
    EXPECT_EQ (rowTexts (pages[0]), (juce::StringArray { "About", "Manuals", "Labels are ON", "Tooltip is ON",
                                                         "Open Preset Folder", "Set Default Size" }));
    EXPECT_EQ (rowTexts (pages[1]).joinIntoString ("|"),
               juce::String::fromUTF8 ("\xe2\x80\xb9  Back|Manuals|Quick Guides|---|EN - Dark|EN - Print|DE - Dark|"
                                       "DE - Print|JA - Dark|JA - Print"));
    // Rows 0 to 3 are Back, Manuals, Quick Guides and the separator; the guides begin at row 4.
    for (size_t row = 4; row < pages[1].size(); ++row)
        EXPECT_FALSE (pages[1][row].enabled) << "no guide is installed in a test home";
}

TEST (EditorMenu, ChoosingLabelsOffTurnsThemOnAndStoresIt)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    core::globalGuiSettings().labelsOn = false;
    editor.getEditorMenu().handleResult (gui::EditorMenu::labelsId);
    EXPECT_TRUE (core::globalGuiSettings().labelsOn.load());
    const auto pages = editor.getEditorMenu().buildPages();
    // The pages are built anew after the choice because a page holds the texts of the moment it
    // was built. Keeping them in a local also keeps this reference valid.
    const auto& row = pages[0][2];
    EXPECT_EQ (row.text, "Labels are ON");
    EXPECT_TRUE (row.ticked);
    EXPECT_EQ (bank::readSetting (core::settingsKeys::labelsOn), "1");
}

TEST (EditorMenu, AMissingGuideIsReportedNotOpened)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    // The id is handed over directly although the menu disables this row, so the handler has to
    // check for the file itself.
    editor.getEditorMenu().handleResult (gui::EditorMenu::enDarkId);
    EXPECT_EQ (editor.getHelpLine().getStatusText(), "MANUAL - that guide is not installed on this computer.");
}

TEST (EditorMenu, GuidesAreLookedForInTheUsersFolderFirstThenTheSystems)
{
    const auto home = juce::File::createTempFile ("guides");
    // The first argument stands for the value of XDG_DATA_HOME, and a null pointer for one that is
    // not set: the folder is then .local/share under the home.
    const auto user = gui::findUserDataFolder (nullptr, home);
    EXPECT_EQ (user, home.getChildFile (".local/share"));
    EXPECT_EQ (gui::findUserDataFolder ("relative/data", home), user) << "a relative XDG_DATA_HOME is ignored";
    EXPECT_EQ (gui::findUserDataFolder ("/srv/data", home), juce::File ("/srv/data"));
    EXPECT_EQ (gui::findUserDataFolder ("/srv/d\xe2\x82", home), user) << "one that is not valid UTF-8 too";

    // Nothing exists under home yet, and still a path in the user's folder comes back, so a caller
    // must check that the file exists.
    const auto missing = gui::findUserGuideFile ("EN_D", user);
    EXPECT_EQ (missing,
               user.getChildFile ("Norvale Circuits/T618 Solenne/User Guides/T618 Solenne User Guide-EN_D.pdf"));
    // create() also makes the missing parent folders, all of them under home, which the last line
    // removes.
    ASSERT_TRUE (missing.create().wasOk());
    EXPECT_EQ (gui::findUserGuideFile ("EN_D", user), missing);
    home.deleteRecursively();
}

TEST (EditorMenu, EverythingIsOpenedWithoutAShell)
{
    // The path stays one argument of its own, with quotes and $( ) unchanged, because no shell
    // reads the command.
    EXPECT_EQ (gui::makeDesktopOpenCommand ("/tmp/a \"b\" $(rm -rf x).pdf"),
               (juce::StringArray { "xdg-open", "/tmp/a \"b\" $(rm -rf x).pdf" }));
    EXPECT_FALSE (gui::openWithDesktop ({}));
    EXPECT_TRUE (gui::getQuickGuideUrl().isWellFormed());
    EXPECT_TRUE (gui::getQuickGuideUrl().toString (false).endsWith ("/T618_Solenne_Quick_Guide/"));
}

TEST (EditorMenu, SetDefaultSizeStoresTheWidthOfTheSwitchsLayout)
{
    struct Case
    {
        int height, plotter, width;
    };
    for (const auto c : { Case { 689, 2, 1092 }, Case { 500, 1, 270 } })
    {
        FakeMachine machine;
        OpenEditor e (machine);
        t618test::storeWindow (e, 0, c.height, c.plotter);
        auto& editor = e.open();
        ASSERT_TRUE (editor.saveDefaultSize());
        // The stored width was 0, so the number must come from the height and the layout: 500 x
        // 372 / 689 gives 270.
        EXPECT_EQ (e.extra (ids::wWidth), juce::String (c.width));
        EXPECT_EQ (bank::readDefaultWindowHeight(), c.height);
        // The session counts the switch as 1 or 2, the default preset as 0 or 1, hence the minus
        // one.
        EXPECT_EQ (bank::readDefaultPlotterSwitch(), c.plotter - 1);
    }
}

TEST (EditorMenu, SetDefaultSizeDoesNotMakeTheLoadedDefaultLookChangedOnDisk)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    const auto defaultFile = bank::getDefaultPresetFile();
    // An older file, so the rewrite gets another time.
    ASSERT_TRUE (defaultFile.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (10)));
    // As the browser records a loaded Default.
    e.instance.loaded.record (defaultFile, "Default", bank::readLoadedFileStamp (defaultFile));
    editor.getEditorMenu().handleResult (gui::EditorMenu::defaultSizeId);
    EXPECT_TRUE (e.instance.window.isStateChangePending());
    // Read after the save, since saving has to renew the recorded stamp. With the stamp from
    // before, ten seconds older, the instance's own write would look like a change by someone
    // else.
    const auto record = e.instance.loaded.getRecord();
    EXPECT_FALSE (bank::hasChangedOnDisk (record.file, record.stamp));
}

TEST (EditorMenu, TheLayoutSwitchStoresTheUsersLastLayout)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    editor.getSizing().getLayoutSwitch().setToggleState (true, juce::dontSendNotification);
    editor.buttonClicked (&editor.getSizing().getLayoutSwitch());
    // The transition's action is not run here: the choice is stored by the click itself, in the
    // settings and in the session.
    EXPECT_EQ (core::globalGuiSettings().analyserOpen.load(), 1);
    EXPECT_EQ (bank::readSetting (core::settingsKeys::analyserOpen), "1");
    EXPECT_EQ (e.extra (ids::plotterBtn), "2");
}

TEST (EditorMenu, TheMenuOpensUnderItsButtonScaledWithTheWindow)
{
    FakeMachine machine;
    OpenEditor e (machine);
    auto& editor = e.open();
    EXPECT_EQ (editor.getEditorMenu().getMaxHeight(), 648);
    editor.getEditorMenu().show();
    EXPECT_TRUE (editor.getEditorMenu().getMenu().isVisible());
    EXPECT_EQ (editor.getEditorMenu().getMenu().getY(), editor.getEditorMenu().getButton().getBottom());
}

TEST (HostDetection, HostsAreRecognisedByTheirPathInLowerCase)
{
    EXPECT_TRUE (gui::isReaperHost ("/opt/REAPER/reaper"));
    EXPECT_TRUE (gui::isReaperHost ("/usr/bin/Reaper7"));
    // Mixbus is built on Ardour and counts as the same host.
    EXPECT_TRUE (gui::isArdourHost ("/usr/local/bin/Mixbus32C-9"));
    EXPECT_TRUE (gui::isArdourHost ("/opt/Ardour-8.4.0/bin/ardour8"));
    EXPECT_FALSE (gui::isArdourHost ("/usr/bin/bitwig-studio"));
    EXPECT_FALSE (gui::isReaperHost ("/usr/bin/bitwig-studio"));
}

TEST (HostDetection, InArdourTheHostMayNotResizeTheWindow)
{
    FakeMachine machine;
    machine.hostPath = "/usr/bin/ardour8";
    // environment() copies vst3 when the editor is opened, so it must be set before open();
    // hostPath is read through a reference to the machine at each call.
    machine.vst3 = true;
    OpenEditor e (machine);
    auto& editor = e.open();
    EXPECT_FALSE (editor.isResizable());
    EXPECT_TRUE (editor.resizableCorner != nullptr) << "the user keeps the resize corner";
}
