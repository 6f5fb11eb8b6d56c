// The browser's frame: construction, the three views, the lists read from disk,
// opening and closing, and the outside catcher's placement.

#include "browser/ZRBankBrowser.h"

#include "bank/BankPaths.h"
#include "bank/BankScan.h"
#include "bank/Favourites.h"
#include "browser/BrowserPalette.h"

namespace t618::gui
{

ZRBankBrowser::ZRBankBrowser (core::PluginProcessor& p) : processor (p)
{
    setLookAndFeel (&browserLaf);
    catModel.owner = this;
    catList.setModel (&catModel);

    // A hold acts as a click on the row under it. The event may come from a component inside the
    // list, so its position is converted to the list's own coordinates first. The row is also
    // checked against the current row count, since the list only knows the count of its last
    // update.
    fileHold.onHold = [this] (const juce::MouseEvent& e)
    {
        const auto local = e.getEventRelativeTo (&fileList);
        const auto row = fileList.getRowContainingPosition (local.x, local.y);
        if (row >= 0 && row < getNumRows())
            listBoxItemClicked (row, local);
        else
            backgroundClicked (local);
    };
    catHold.onHold = [this] (const juce::MouseEvent& e)
    {
        const auto local = e.getEventRelativeTo (&catList);
        const auto row = catList.getRowContainingPosition (local.x, local.y);
        // The folder list has firstFolderRow rows ahead of the folders, so its row count is that
        // much larger than folders.size().
        if (row >= 0 && row < folders.size() + CatModel::firstFolderRow)
            catModel.listBoxItemClicked (row, local);
        else if (local.mods.isRightButtonDown())
            showCatMenu (-1, local);
    };
    // The true asks for events of nested components as well: a list's rows are its children and
    // would otherwise keep their mouse events to themselves.
    fileList.addMouseListener (&fileHold, true);
    catList.addMouseListener (&catHold, true);

    catList.onDragHover = [this] (int row)
    {
        // Dragging reports the same row again and again, so the list is repainted only when the
        // row changes.
        if (row != dropHoverRow)
        {
            dropHoverRow = row;
            catList.repaint();
        }
    };
    catList.onDropOnRow = [this] (const juce::String& description, int row) { handleDrop (description, row); };
    catList.onKey = [this] (const juce::KeyPress& key) { return handleKey (key, KeySource::folderList); };
    fileList.onKey = [this] (const juce::KeyPress& key) { return handleKey (key, KeySource::presetList); };
    searchBox.onKey = [this] (const juce::KeyPress& key) { return handleKey (key, KeySource::searchBox); };
    catList.onSelectionMovedByKey = [this] (int row)
    {
        targetIsFolder = true;
        if (row == CatModel::favouritesRow)
            showFavorites();
        else if (row >= CatModel::firstFolderRow)
        {
            // List rows and folder indexes differ by firstFolderRow: the first folder row is
            // folder 0, the bank root.
            showFolder (row - CatModel::firstFolderRow);
            clearSearch();
        }
    };
    fileList.onSelectionMovedByKey = [this] (int row)
    {
        showPresetHover (row);
        loadRow (row, false);
    };

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);

    for (auto* list : { static_cast<juce::ListBox*> (&catList), static_cast<juce::ListBox*> (&fileList) })
    {
        list->setOutlineThickness (1);
        addAndMakeVisible (list);
    }

    for (auto* b : { &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton })
        addAndMakeVisible (b);

    addAndMakeVisible (searchBox);
    searchBox.setTextToShowWhenEmpty ("search names, folders, descriptions and #tags",
                                      browserColours::get (browserColours::hint));
    searchBox.onTextChange = [this] { runSearch(); };

    addAndMakeVisible (tagsButton);
    addAndMakeVisible (starButton);
    starButton.setLookAndFeel (&glyphLaf);
    starButton.setClickingTogglesState (true);
    starButton.onClick = [this]
    {
        // The button has already toggled itself when onClick runs, so its state is read here and
        // not inverted.
        starFilter = starButton.getToggleState();
        // Only the Search view runs again for the new filter; the other views keep their rows.
        if (view == searchView)
        {
            runSearch();
            fileList.updateContent();
        }
        repaint();
    };
    tagsButton.onClick = [this] { showTagsButtonMenu(); };

    countLabel.setJustificationType (juce::Justification::centredRight);
    countLabel.setFont (juce::Font (10.0f));
    // Clicks on the count pass through to whatever lies behind the label.
    countLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (countLabel);

    newFolderButton.onClick = [this] { doNewFolder(); };
    saveButton.onClick = [this] { doSave (false); };
    saveAsButton.onClick = [this] { doSave (true); };
    renameButton.onClick = [this] { doRename(); };
    deleteButton.onClick = [this] { doDelete(); };
    closeButton.onClick = [this] { setBrowserVisible (false); };

    addChildComponent (scrim);

    // Shared by both panels and copied into their handlers, because this local is gone when they
    // run. A hidden panel's buttons give up wanting the keyboard focus.
    const auto panelShownOrHidden = [this] (juce::Button& ok, juce::Button& cancel, bool shown)
    {
        if (! shown)
        {
            ok.setWantsKeyboardFocus (false);
            cancel.setWantsKeyboardFocus (false);
        }
        // Both panels are asked, so closing one while the other is open keeps the scrim up.
        updateScrim (warningPanel.isVisible() || savePanel.isVisible());
    };
    savePanel.onVisibilityChange = [this, panelShownOrHidden] (bool shown)
    { panelShownOrHidden (savePanel.okButton, savePanel.cancelButton, shown); };
    warningPanel.onVisibilityChange = [this, panelShownOrHidden] (bool shown)
    { panelShownOrHidden (warningPanel.okButton, warningPanel.cancelButton, shown); };
    // Raising a panel can change its order relative to the scrim, so the scrim is put directly
    // behind it again. When both panels are open the warning wins, which leaves the save panel
    // behind the scrim.
    const auto keepScrimBehindPanel = [this]
    {
        if (! scrim.isVisible())
            return;
        if (warningPanel.isVisible())
            scrim.toBehind (&warningPanel);
        else if (savePanel.isVisible())
            scrim.toBehind (&savePanel);
    };
    savePanel.onBroughtToFront = keepScrimBehindPanel;
    warningPanel.onBroughtToFront = keepScrimBehindPanel;

    addChildComponent (savePanel);
    savePanel.cancelButton.onClick = [this] { closeSavePanel(); };
    addChildComponent (warningPanel);

    applyColours();

    // The view must be set before the lists are built below, because rereadLists fills the rows
    // for whichever view is current.
    if (processor.getWindowMemory().reopenBrowserInFavorites)
        view = favouritesView;

    rebuildLists();
}

ZRBankBrowser::~ZRBankBrowser()
{
    // The poll thread is ended before anything else is taken apart, while the members it may use
    // still exist. The wait for a running pass is bounded by pollStopWaitMs.
    pollThread.requestStop();
    pollThread.waitUntilIdle (pollStopWaitMs);
    pollThread.stop();

    processor.getWindowMemory().reopenBrowserInFavorites = (view == favouritesView);

    // The lists let go of their models and listeners here, so they can't call into members that
    // are already destroyed.
    catList.setModel (nullptr);
    fileList.setModel (nullptr);
    fileList.removeMouseListener (&fileHold);
    catList.removeMouseListener (&catHold);

    // A component must not outlive a look-and-feel it still points to, so both are cleared before
    // the members go.
    starButton.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

//==============================================================================
juce::File ZRBankBrowser::rememberSelectedPreset() const
{
    const auto row = fileList.getSelectedRow (0);
    return juce::isPositiveAndBelow (row, files.size()) ? files[row] : juce::File();
}

void ZRBankBrowser::reselectPreset (const juce::File& file)
{
    if (file == juce::File())
        return;
    // Searched from the end, so the last match is taken. A file that is no longer listed leaves
    // the selection as it is.
    for (int r = files.size(); --r >= 0;)
        if (files[r] == file)
        {
            fileList.selectRow (r, false, true);
            return;
        }
}

juce::String ZRBankBrowser::viewName() const
{
    return view == favouritesView ? "Favorites" : "Search";
}

void ZRBankBrowser::refresh()
{
    rebuildLists();
}

void ZRBankBrowser::rebuildLists()
{
    rereadLists();

    const auto root = bank::getBankRoot();
    int budget = 0;
    // Taken after rereadLists, which may have just made the root. A root that is not a directory
    // gives 0.
    fingerprint = root.isDirectory() ? bank::scanBankFolder (root, root, nullptr, nullptr, nullptr, budget) : 0;
}

void ZRBankBrowser::rereadLists()
{
    // The folder and preset are remembered as files, not as row numbers, because both lists are
    // about to be cleared and may come back in another order.
    const auto shownFolder =
        juce::isPositiveAndBelow (folderIndex, folders.size()) ? folders[folderIndex] : juce::File();
    const auto selected = rememberSelectedPreset();

    folders.clearQuick();
    files.clearQuick();
    detailCache.clear();

    const auto root = bank::getBankRoot();
    if (! root.exists())
        root.createDirectory();

    folders.add (root);
    folders.addArray (listings.subfoldersInBankOrder (root));

    folderIndex = 0;
    // A folder that is gone gives -1, which becomes 0, so the root is shown in its place.
    if (shownFolder != juce::File())
        folderIndex = juce::jmax (0, folders.indexOf (shownFolder));

    bankHasEntries = root.isDirectory() && listings.hasVisibleEntries (root);
    bank::pruneMissingFavourites (bankHasEntries);
    favourites = bank::getFavourites();

    // The rows were emptied above, so the current view has to be filled again, whichever it is.
    if (view == favouritesView)
        showFavorites();
    else if (view == searchView)
        runSearch();
    else
        showFolder (folderIndex);

    // The list must learn its new row count before a row can be selected. The preset is reselected
    // last, because showing a folder or Favorites clears the selection.
    catList.updateContent();
    selectCatRow (getCatRowForView());
    reselectPreset (selected);
}

void ZRBankBrowser::showFolder (int i)
{
    if (! juce::isPositiveAndBelow (i, folders.size()))
        return;
    folderIndex = i;
    view = folderView;
    files = listings.presetsIn (folders[i]);

    fileList.updateContent();
    // A selection is a row number, which would now mark a different preset in the new rows.
    fileList.deselectAllRows();
    fileList.repaint();
    selectedPresetLine.clear();
    repaint();
}

void ZRBankBrowser::showFavorites()
{
    view = favouritesView;
    files = bank::getFavouriteFiles();

    fileList.updateContent();
    fileList.deselectAllRows();
    fileList.repaint();
    selectedPresetLine.clear();
    repaint();
}

// Refreshes Favorites or Search once the current message has been handled, so the rows don't
// change under the caller. The browser may be deleted before then, hence the SafePointer, and the
// view is judged when the call runs, not when it was posted. The folder view is left alone.
void ZRBankBrowser::rebuildViewLater()
{
    juce::Component::SafePointer<ZRBankBrowser> weak (this);
    juce::MessageManager::callAsync (
        [weak]
        {
            auto* self = weak.getComponent();
            if (self == nullptr || self->view == folderView)
                return;
            if (self->view == favouritesView)
                self->showFavorites();
            else
                self->runSearch();
            self->fileList.updateContent();
            self->catList.repaint();
        });
}

//==============================================================================
void ZRBankBrowser::setBrowserVisible (bool show)
{
    if (show)
    {
        // Shown first, because a component that is not showing can't take the keyboard focus. The
        // lists are rebuilt before the loaded preset is selected, so that its row is looked up in
        // current rows.
        setVisible (true);
        rebuildLists();
        toFront (true);
        selectLoadedPreset();
        fileList.grabKeyboardFocus();
        targetIsFolder = false;
        showPresetHover (fileList.getSelectedRow (0));
        startTimer (timerPeriodMs);
        // Hiding stops the timer but not a pass under way, so one from the last showing may still
        // be running.
        if (! isPollRunning())
            startPollPass();
        return;
    }

    // Hiding calls visibilityChanged, which decides whether the outside catcher goes at once or
    // stays until its deadline.
    setVisible (false);
    stopTimer();
    clearSearch();
    savePanel.setVisible (false);
    warningPanel.setVisible (false);
    giveAwayKeyboardFocus();
}

// Places the outside catcher to match the browser: covering the whole parent while the browser is
// visible, kept for a short time after hiding when a deadline is set, and otherwise hidden. It
// runs on each change of visibility, parent or parent size, so calling it repeatedly must do no
// harm.
void ZRBankBrowser::syncOutsideCatcher()
{
    auto* parent = getParentComponent();
    const auto hideCatcher = [this]
    {
        outsideCatcher.stopTimer();
        outsideCatcher.catchUntil = 0;
        outsideCatcher.setVisible (false);
    };

    if (parent == nullptr)
    {
        hideCatcher();
        return;
    }

    if (isVisible())
    {
        outsideCatcher.stopTimer();
        outsideCatcher.catchUntil = 0;
        const auto wasShownHere = outsideCatcher.getParentComponent() == parent && outsideCatcher.isVisible();
        if (outsideCatcher.getParentComponent() != parent)
            parent->addChildComponent (outsideCatcher);
        outsideCatcher.setBounds (parent->getLocalBounds());
        outsideCatcher.setVisible (true);
        // The order is set only when the catcher first appears here: catcher to the front, then
        // the browser above it. Later calls, such as on a resize, only adjust its bounds and don't
        // raise the browser again.
        if (! wasShownHere)
        {
            outsideCatcher.toFront (false);
            toFront (false);
        }
        return;
    }

    const auto current = now();
    // Zero means no deadline. The signed difference stays right when the millisecond counter
    // wraps: a deadline of 5 seen at 4294967290 is 11 ms ahead, so the timer is set to 12. The
    // extra 1 takes it past the deadline, since the test still holds at a difference of 0.
    if (outsideCatcher.catchUntil != 0 && (juce::int32) (outsideCatcher.catchUntil - current) >= 0)
    {
        outsideCatcher.startTimer ((int) (outsideCatcher.catchUntil - current) + 1);
        return;
    }
    hideCatcher();
}

void ZRBankBrowser::visibilityChanged()
{
    syncOutsideCatcher();
}

void ZRBankBrowser::parentHierarchyChanged()
{
    syncOutsideCatcher();
}

void ZRBankBrowser::parentSizeChanged()
{
    syncOutsideCatcher();
}

bool ZRBankBrowser::keyStateChanged (bool)
{
    // Returning true marks the key change as used, so it goes no further up to the parents while a
    // panel is open.
    return isVisible() && (warningPanel.isVisible() || savePanel.isVisible());
}
} // namespace t618::gui
