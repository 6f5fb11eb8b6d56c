#pragma once

// An instance's stand-in, a bank of presets under the test's own bank root, and a
// browser inside a small host window with the editor's menu surface, driven by
// the test: timers are called directly, the clock is the test's, and posted
// messages run when the test pumps them.

#include <gtest/gtest.h>

#include "FakePresetTarget.h"
#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "browser/PresetBrowser.h"
#include "browser/PresetNames.h"
#include "common/MessagePump.h"
#include "look/InlineMenu.h"
#include "look/InlineMenuHost.h"
#include "model/Identifiers.h"

#include <memory>
#include <vector>

namespace browsertest
{
using namespace t618;
using namespace t618::gui;

/** The editor's surface as the browser sees it: a window holding the inline menu,
    which it shows at a point of an anchor component and reports the chosen id. */
struct TestHost : juce::Component, InlineMenuHost
{
    TestHost() { setSize (900, 600); }

    using InlineMenuHost::showInlineMenu;

    void showInlineMenu (juce::Component& anchor, juce::Point<int> point, std::vector<InlineMenu::Page> pages,
                         std::function<void (int)> onResult) override
    {
        lastPages = pages;
        lastAnchor = &anchor;
        lastPoint = getLocalPoint (&anchor, point);
        menu.show (*this, lastPoint, getLocalBounds(), std::move (pages), std::move (onResult));
    }

    /** Chooses the first row of the shown page whose text starts with text, as a
        click on it would; false when there is none or it cannot be chosen. */
    bool choose (const juce::String& text)
    {
        if (! menu.isShowing() || lastPages.empty())
            return false;
        const auto& page = lastPages[(size_t) menu.getCurrentPage()];
        for (size_t row = 0; row < page.size(); ++row)
            if (page[row].text.startsWith (text) && InlineMenu::isSelectable (page[row]))
            {
                menu.keyPressed (juce::KeyPress (juce::KeyPress::homeKey));
                for (size_t k = 0; k < row; ++k)
                    if (InlineMenu::isSelectable (page[k]))
                        menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
                return menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            }
        return false;
    }

    /** The shown page's rows. */
    const InlineMenu::Page& shownPage() const { return lastPages.front(); }

    InlineMenu menu;
    std::vector<InlineMenu::Page> lastPages;
    juce::Component* lastAnchor = nullptr;
    juce::Point<int> lastPoint;
};

/** The bank root (created by the first call) and files in it. */
inline juce::File root()
{
    return bank::getBankRoot();
}

inline juce::File bankFile (const juce::String& relative)
{
    return root().getChildFile (relative);
}

/** Writes a preset at a bank-relative path ("Pads/Warm" gets the extension). */
inline juce::File writePreset (const core::PresetTarget& instance, const juce::String& relative,
                               const juce::String& note = {}, const juce::StringArray& tags = {})
{
    const auto file = bankFile (relative + ids::presetExtension);
    file.getParentDirectory().createDirectory();
    auto record = instance.capturePresetData (file.getFileNameWithoutExtension(), note);
    record.tags = tags;
    EXPECT_TRUE (bank::writePresetFile (file, record, nullptr)) << relative;
    return file;
}

inline PresetData readPreset (const juce::File& file)
{
    PresetData record;
    EXPECT_TRUE (bank::readPresetFile (file, record)) << file.getFullPathName();
    return record;
}

/** Sets a file's modification time to whole second s (since the epoch). */
inline void setFileTime (const juce::File& file, juce::int64 seconds)
{
    file.setLastModificationTime (juce::Time (seconds * 1000));
}

/** An index row as a pass builds it for a read preset. */
inline bank::BankIndex::Entry makeEntry (const juce::File& file, const juce::String& description = {},
                                         const juce::StringArray& tags = {}, bool read = true)
{
    bank::BankIndex::Entry e;
    e.file = file;
    e.modificationTime = file.getLastModificationTime().toMilliseconds();
    e.description = read ? description : juce::String();
    e.tags = read ? tags : juce::StringArray();
    for (const auto& t : e.tags)
        e.foldedTags.add (t.toLowerCase());
    e.searchText = (file.getFileNameWithoutExtension() + " " + e.description).toLowerCase();
    e.readAttempted = e.readOk = read;
    return e;
}

inline std::shared_ptr<const bank::BankIndex> makeIndex (const std::vector<bank::BankIndex::Entry>& entries)
{
    auto index = std::make_shared<bank::BankIndex>();
    for (const auto& e : entries)
    {
        index->rowByPath[e.file.getFullPathName()] = (int) index->entries.size();
        index->entries.push_back (e);
        if (! e.readAttempted)
            ++index->unreadCount;
    }
    return index;
}

/** The names shown in the preset list, in order. */
inline juce::StringArray rowNames (const PresetBrowser& b)
{
    juce::StringArray names;
    for (const auto& f : b.getBankView().getPresets())
        names.add (f.getFileNameWithoutExtension());
    return names;
}

/** The folders' paths relative to the bank root ("" for the root). */
inline juce::StringArray folderPaths (const PresetBrowser& b)
{
    juce::StringArray paths;
    for (const auto& f : b.getBankView().getFolders())
        paths.add (f == root() ? juce::String() : f.getRelativePathFrom (root()));
    return paths;
}

/** A mouse event on component c at p with the given buttons, pressed at p. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                 juce::Time downTime = juce::Time::getCurrentTime(), int clicks = 1)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, downTime, p, downTime, clicks, false);
}

/** A browser in its host, at design size, with a settable clock, no mouse button
    held and a file manager that only records the folders asked for. */
struct BrowserFixture : ::testing::Test
{
    void SetUp() override
    {
        root().createDirectory();
        target = std::make_unique<FakePresetTarget>();
        makeBrowser();
    }

    void TearDown() override
    {
        spareEditor.reset();
        browser.reset();
        host.reset();
        target.reset();
    }

    void makeBrowser()
    {
        browser.reset();
        host = std::make_unique<TestHost>();
        BrowserEnvironment environment;
        environment.millisecondCounter = [this] { return clockMs; };
        environment.isMouseButtonDown = [] { return false; };
        environment.openFolder = [this] (const juce::File& f)
        {
            opened.add (f.getFullPathName());
            return true;
        };
        browser = std::make_unique<PresetBrowser> (*target, environment);
        browser->onMessage = [this] (const juce::String& text) { editorMessages.add (text); };
        host->addChildComponent (*browser);
        browser->setBounds (0, 0, PresetBrowser::designWidth, PresetBrowser::designHeight);
    }

    void open() { browser->setBrowserVisible (true); }

    /** Runs one poll pass to the end and installs its index. */
    void pollAndInstall()
    {
        browser->getIndex().waitUntilIdle (-1);
        browser->getIndex().startPass();
        browser->getIndex().waitUntilIdle (-1);
        t618test::pumpMessages (30);
    }

    /** Shows the folder at a bank-relative path ("" is the root). */
    void showFolder (const juce::String& relative)
    {
        const auto i = browser->getBankView().getFolders().indexOf (relative.isEmpty() ? root() : bankFile (relative));
        ASSERT_GE (i, 0) << relative;
        browser->getLists().showFolder (i);
        browser->getLists().selectFolderRow (i + FolderListModel::firstFolderRow);
    }

    /** Selects the preset list's row of a bank-relative preset path. */
    void selectPreset (const juce::String& relative)
    {
        ASSERT_TRUE (browser->getLists().selectPresetRow (bankFile (relative + ids::presetExtension))) << relative;
    }

    /** Types a query into the search field of the open browser (the field reports its
        changes later, so the search runs here as the change would run it). */
    void search (const juce::String& text)
    {
        searchField().setText (text, false);
        browser->getSearch().run();
    }

    int rowOf (const juce::String& relative) const
    {
        return browser->getBankView().rowOf (bankFile (relative + ids::presetExtension));
    }

    /** The sentence the message strip shows. */
    juce::String message() const { return browser->getStrip().getMessage(); }

    SavePanel& savePanel() { return browser->getPanels().getSavePanel(); }
    WarningInlinePanel& warningPanel() { return browser->getPanels().getWarningPanel(); }
    juce::TextButton& button (BrowserButtons::Action action) { return browser->getButtons().get (action); }

    /** A field of the open edit panel; a failure (and a spare editor) when it has none. */
    juce::TextEditor& panelField (SavePanel::Field field)
    {
        if (auto* editor = savePanel().getEditor (field))
            return *editor;
        ADD_FAILURE() << "the edit panel has no fields: it is closed";
        return spare();
    }

    /** The search field of the open browser; a failure (and a spare editor) when it has none. */
    juce::TextEditor& searchField()
    {
        if (auto* field = browser->getSearch().getField())
            return *field;
        ADD_FAILURE() << "the browser has no search field: it is closed";
        return spare();
    }

    juce::TextEditor& spare()
    {
        if (spareEditor == nullptr)
            spareEditor = std::make_unique<juce::TextEditor>();
        return *spareEditor;
    }

    juce::String loadedName() const { return target->getLoadedPreset().getName(); }
    juce::File loadedFile() const { return target->getLoadedPreset().getFile(); }

    std::unique_ptr<FakePresetTarget> target;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<PresetBrowser> browser;
    juce::uint32 clockMs = 1000;
    juce::StringArray opened;
    juce::StringArray editorMessages;
    std::unique_ptr<juce::TextEditor> spareEditor;
};
} // namespace browsertest
