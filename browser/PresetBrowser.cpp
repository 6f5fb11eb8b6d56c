// The browser's frame: its parts and how they are wired, opening and closing, the
// lists read from disk, the index hand-over, the 250 ms tick, the keys, the layout
// and the colours.

#include "browser/PresetBrowser.h"

#include "browser/BrowserPalette.h"
#include "browser/TextFitting.h"

namespace t618::gui
{
namespace
{
const juce::String bankChangedOnDisk = "The bank changed on disk; the list has been re-read.";

/** The message strip's place in a browser of the given size. */
juce::Rectangle<int> messageStripBounds (int width, int height, float u)
{
    // resized() keeps the same space free, so the two must change together. With a unit of 1 and a
    // height of 400, m is 10, ih 380, below 30 (the 24 of the buttons and a gap of 6) and sh 38,
    // so the strip starts at y = 322.
    const auto m = juce::roundToInt (10.0f * u);
    const auto ih = juce::jmax (0, height - 2 * m);
    const auto below = juce::jmin (juce::roundToInt (30.0f * u), ih);
    const auto sh = juce::jmin (juce::roundToInt (38.0f * u), ih - below);
    return { m, m + (ih - below) - sh, juce::jmax (0, width - 2 * m), sh };
}
} // namespace

// Members are initialised in the order the class declares them, whatever the order written here.
// The environment must come before the strip, the lists and the panels, which take its functions,
// because env has been moved from by then. The index gets a SafePointer, which turns null when the
// browser is deleted, so a pass that ends later does not hold a dangling pointer.
PresetBrowser::PresetBrowser (core::PresetTarget& p, BrowserEnvironment env)
    : presetTarget (p),
      environment (std::move (env)),
      bankView (p.reopensBrowserInFavorites() ? BankView::View::favourites : BankView::View::folder),
      index (bank::handOverToMessageThread (juce::Component::SafePointer<PresetBrowser> (this),
                                            &PresetBrowser::receivePass)),
      strip (environment.millisecondCounter),
      lists (bankView, environment.isMouseButtonDown),
      search (bankView, lists, index, *this),
      panels (*this, environment.millisecondCounter),
      loader (presetTarget, bankView, lists, search, panels, *this),
      saving (presetTarget, bankView, lists, index, panels, *this),
      renaming (presetTarget, bankView, lists, index, panels, *this),
      tags (presetTarget, bankView, lists, index, renaming, *this, *this),
      organiser (presetTarget, bankView, lists, index, *this, *this),
      menus (bankView, { loader, saving, renaming, tags, organiser }, *this, environment.openFolder, *this),
      hover (bankView, index, { lists, buttons, search, tags }, strip, *this)
{
    // The children added below have this component as their parent, so they inherit this
    // look-and-feel unless they set their own.
    setLookAndFeel (&browserLaf);
    bindParts();

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);

    // Back to front: the lists, the action buttons, the search row (its field comes
    // and goes before the TAGS button), the message strip, then the scrim and the
    // two inline panels over everything.
    addAndMakeVisible (lists.getFolderList());
    addAndMakeVisible (lists.getPresetList());
    for (auto* b : buttons.all())
        addAndMakeVisible (b);
    addAndMakeVisible (tags.getButton());
    addAndMakeVisible (search.getStarButton());
    addAndMakeVisible (search.getCountLabel());
    addAndMakeVisible (strip);
    addChildComponent (panels.getScrim());
    addChildComponent (panels.getSavePanel());
    addChildComponent (panels.getWarningPanel());

    applyColours();
    // A window opens with the lists hidden: they are read when they are first shown,
    // so a big bank does not slow the window's opening. The stars are tidied now.
    bankView.tidyFavourites();
}

PresetBrowser::~PresetBrowser()
{
    // Polling ends before any member is torn down. The view is then noted in the preset target,
    // where the next browser's constructor reads it to choose between favourites and a folder.
    index.stopPolling();
    presetTarget.setReopenBrowserInFavorites (bankView.getView() == BankView::View::favourites);
    // The look-and-feel is a member and dies before the component base class does, so the
    // component must let go of it first.
    setLookAndFeel (nullptr);
}

void PresetBrowser::bindParts()
{
    // The callbacks capture this without a guard, because the parts that hold them are members and
    // do not outlive the browser. Key presses from the lists and the search field all end in
    // handleKey(), which gets the place they came from as its second argument.
    lists.onShowDetail = [this] (int row) { hover.showPresetDetail (row); };
    lists.onLoad = [this] (int row, bool closeAfter) { loader.loadRow (row, closeAfter); };
    lists.onStar = [this] (int row) { organiser.toggleStar (row); };
    lists.onPresetMenu = [this] (int row, const juce::MouseEvent& e) { menus.showFileMenu (row, e); };
    lists.onFolderMenu = [this] (int row, const juce::MouseEvent& e) { menus.showCatMenu (row, e); };
    lists.onFolderChosen = [this] { search.clear(); };
    lists.onSearchRowChosen = [this]
    {
        if (auto* field = search.getField())
            field->grabKeyboardFocus();
    };
    lists.onDrop = [this] (const juce::String& description, int row) { organiser.handleDrop (description, row); };
    lists.onKey = [this] (const juce::KeyPress& key, bool inFolderList)
    { return handleKey (key, inFolderList ? KeySource::folderList : KeySource::presetList); };
    // The detail line described a row that may no longer exist once the rows are replaced.
    lists.onRowsReplaced = [this] { strip.setDetail ({}); };

    search.onKey = [this] (const juce::KeyPress& key) { return handleKey (key, KeySource::searchBox); };

    strip.getStatusText = [this]
    {
        // The reason for an empty list goes before the search status, which shows only when there
        // is no such reason.
        const auto why = lists.describeEmptyList();
        return why.isNotEmpty() ? why : search.getStatusText();
    };
    strip.canOpenDetail = [this] { return ! panels.isOpen() && lists.hasSelectedPreset(); };
    strip.onDetailClicked = [this]
    {
        // The detail line is about a preset, so the target is turned away from the folder before
        // the rename starts; a folder chosen earlier would otherwise stay the target.
        lists.setFolderTarget (false);
        renaming.doRename();
    };

    using Action = BrowserButtons::Action;
    buttons.get (Action::newFolder).onClick = [this] { renaming.doNewFolder(); };
    buttons.get (Action::save).onClick = [this] { saving.doSave (false); };
    buttons.get (Action::saveAs).onClick = [this] { saving.doSave (true); };
    buttons.get (Action::rename).onClick = [this] { renaming.doRename(); };
    buttons.get (Action::remove).onClick = [this] { organiser.doDelete(); };
    buttons.get (Action::close).onClick = [this] { setBrowserVisible (false); };

    // While a panel is open, a click outside is swallowed without closing the browser, so what was
    // being typed or asked is not lost.
    outsideCatcher.mayClose = [this] { return ! panels.isOpen(); };
    outsideCatcher.onClose = [this] { setBrowserVisible (false); };
}

//==============================================================================
void PresetBrowser::setBrowserVisible (bool show)
{
    if (show)
    {
        // The index of the TAGS button is where the new field is inserted, which pushes the button
        // one place back.
        search.openField (getIndexOfChildComponent (&tags.getButton()));
        // Made visible before the lists are rebuilt, because rebuildLists() starts an index pass
        // only for a visible browser. The loaded preset is selected after that, when its row can
        // exist.
        setVisible (true);
        rebuildLists();
        toFront (true);
        loader.selectLoadedPreset();
        lists.focusPresetList (false);
        startTimer (timerPeriodMs);
        // rebuildLists() may have started a pass already, and a second is not started beside it.
        if (! index.isPassRunning())
            index.startPass();
        return;
    }

    // Hidden first, so a message raised by the steps below goes to onMessage and not to the strip.
    setVisible (false);
    stopTimer();
    search.clear();
    panels.getSavePanel().setVisible (false);
    panels.getWarningPanel().setVisible (false);
    giveAwayKeyboardFocus();
    // The field goes last, after its text is cleared and the keyboard focus has been given away.
    search.closeField();
}

void PresetBrowser::refresh()
{
    rebuildLists();
}

void PresetBrowser::stepPreset (int delta)
{
    // A hidden browser may hold old lists or show another folder, so the disk is read again and
    // the loaded preset's folder is shown before stepping. An open browser steps through the list
    // the user sees.
    if (! isVisible())
    {
        rereadLists();
        loader.showFolderOfLoadedPreset();
    }
    loader.step (delta);
}

bool PresetBrowser::isPanelOpen() const
{
    return panels.isOpen();
}

void PresetBrowser::closeSavePanel()
{
    panels.closeSavePanel();
}

void PresetBrowser::setLoadedName (const juce::String& name)
{
    loadedName = name;
}

juce::String PresetBrowser::getLoadedName() const
{
    return loadedName;
}

//==============================================================================
// What the parts ask of the browser.

void PresetBrowser::showMessage (const juce::String& text)
{
    // The strip is left untouched while hidden, so an old sentence does not greet the user at the
    // next opening.
    if (! isVisible())
    {
        if (onMessage)
            onMessage (text);
        return;
    }

    strip.show (text);
    panels.showMessage (text);
}

void PresetBrowser::confirm (const juce::String& question, std::function<void()> action)
{
    panels.confirm (question, std::move (action));
}

void PresetBrowser::showPresetDetail (int row)
{
    hover.showPresetDetail (row);
}

void PresetBrowser::presetLoaded (const juce::String& name, const juce::String& note)
{
    loadedName = name;
    if (onPresetLoaded)
        onPresetLoaded (name);
    // The note follows the name, and it is shortened to the width that textFits accepts.
    if (onMessage && note.isNotEmpty())
        onMessage (fitTextToWidth (note, textFits));
}

void PresetBrowser::loadedPresetRenamed (const juce::String& name)
{
    loadedName = name;
    if (onLoadedRenamed)
        onLoadedRenamed (name);
}

void PresetBrowser::closeBrowser()
{
    setBrowserVisible (false);
}

//==============================================================================
// The lists from disk, and the index.

void PresetBrowser::rebuildLists()
{
    rereadLists();
    index.awaitFingerprint();
    // Shown, the fingerprint that goes with the lists comes with the very next pass.
    if (isVisible() && ! index.isPassRunning())
        index.startPass();
}

void PresetBrowser::rereadLists()
{
    // The selection is remembered as a file, since row numbers can shift when the lists are read
    // again. It has to be taken before the rows are replaced, and is handed back at the end.
    const auto selected = lists.getSelectedFile();
    hover.forgetDetails();
    bankView.rereadFolders();

    // The view stays as it was and is refilled from its own source: the stars, the search or the
    // current folder.
    if (bankView.getView() == BankView::View::favourites)
        lists.showFavourites();
    else if (bankView.getView() == BankView::View::search)
        search.run();
    else
        lists.showFolder (bankView.getFolderIndex());

    lists.foldersReread (selected);
}

void PresetBrowser::rebuildViewLater()
{
    juce::Component::SafePointer<PresetBrowser> weak (this);
    juce::MessageManager::callAsync (
        [weak]
        {
            // The browser may have been deleted, or a folder chosen, between the request and this
            // call. The view is therefore looked up now and not captured when the call was posted;
            // a folder view needs nothing here.
            auto* self = weak.getComponent();
            if (self == nullptr || self->bankView.getView() == BankView::View::folder)
                return;
            if (self->bankView.getView() == BankView::View::favourites)
                self->lists.showFavourites();
            else
                self->search.run();
            self->lists.updatePresetRows();
            self->lists.repaintFolders();
        });
}

void PresetBrowser::receivePass (bank::BankPollResult result)
{
    // The fingerprint is worked out before the new index is installed. After that only
    // result.index is moved from, so the generation and the message remain valid.
    const auto fingerprint = index.fingerprintToCompare (result.pass, result.fingerprint);
    installIndex (fingerprint, std::move (result.index), result.generation, result.message);
}

void PresetBrowser::installIndex (juce::uint64 newFingerprint, std::shared_ptr<const bank::BankIndex> newIndex,
                                  juce::uint32 passGeneration, const juce::String& passMessage)
{
    // A pass that found the bank as it was hands back the installed index: nothing to
    // search or paint again.
    if (index.install (std::move (newIndex), passGeneration) == BrowserIndex::Install::installed && isVisible())
    {
        // With the save panel open the rows stay as they are, so the list does not change under an
        // edit in progress.
        if (bankView.getView() == BankView::View::search && ! panels.isSavePanelOpen())
        {
            // The new search can put the same preset in another row, so it is found again by its
            // file.
            const auto selected = lists.getSelectedFile();
            search.run();
            lists.updatePresetRows();
            lists.reselect (selected);
        }
        repaint();
    }

    // A hidden browser skips this, because opening it reads the lists anyway. While the save panel
    // is open the new fingerprint is not stored either, so the change is not marked as dealt with
    // before the lists have been read.
    if (isVisible() && newFingerprint != index.getFingerprint() && ! panels.isSavePanelOpen())
    {
        index.setFingerprint (newFingerprint);
        rebuildLists();
        showMessage (bankChangedOnDisk);
    }

    // After the note of the change, which the pass's own news explains; hidden, it
    // goes to the editor's help line.
    if (passMessage.isNotEmpty())
        showMessage (passMessage);
}

void PresetBrowser::timerCallback()
{
    // An open save panel has its own help to keep current; the hover text and the panels' old
    // message wait until it is closed.
    if (panels.isSavePanelOpen())
        panels.updateHelp();
    else
    {
        hover.update();
        panels.forgetMessage();
    }

    strip.expireMessage();

    // Everything above runs on each tick, while the disk work below runs on one tick in
    // ticksPerPoll. The count is not restarted on opening, so the first poll may come before a
    // full round has passed.
    if (++tickCount % ticksPerPoll != 0)
        return;

    if (bankView.getView() == BankView::View::favourites)
    {
        if (panels.isSavePanelOpen())
            return;
        // The rows are built again only when readFavourites() returns true, which spares the list
        // and its selection on the other polls.
        if (bankView.readFavourites())
        {
            const auto selected = lists.getSelectedFile();
            lists.showFavourites();
            lists.updatePresetRows();
            lists.reselect (selected);
            lists.repaintFolders();
        }
    }

    if (! panels.isSavePanelOpen() && ! index.isPassRunning())
        index.startPass();
}

//==============================================================================
// Keys.

bool PresetBrowser::keyPressed (const juce::KeyPress& key)
{
    return handleKey (key, KeySource::none);
}

bool PresetBrowser::keyStateChanged (bool)
{
    // While a panel is open, key state changes are reported as used, so JUCE does not pass them on
    // to the components around the browser.
    return isVisible() && panels.isOpen();
}

bool PresetBrowser::handleKey (const juce::KeyPress& key, KeySource source)
{
    if (! isVisible())
        return false;

    // An open panel comes before every shortcut below; otherwise Escape meant for the panel would
    // close the whole browser.
    if (panels.handleKey (key))
        return true;

    const auto code = key.getKeyCode();
    // The field's keys are settled here in full. Anything but Escape, Return and Down is refused
    // before the Delete and Backspace branch further down, which would remove a preset while the
    // user corrects a search word.
    if (source == KeySource::searchBox)
    {
        if (code == juce::KeyPress::escapeKey)
        {
            // The first Escape empties the search and a second one, with no text left, closes the
            // browser.
            if (search.getText().isNotEmpty())
                search.clear();
            else
                setBrowserVisible (false);
            return true;
        }
        if (code == juce::KeyPress::returnKey || code == juce::KeyPress::downKey)
        {
            lists.focusPresetList (true);
            return true;
        }
        return false;
    }

    const auto mods = key.getModifiers();
    if (code == juce::KeyPress::escapeKey)
    {
        setBrowserVisible (false);
        return true;
    }
    // Ctrl with Alt is left out because Windows reports AltGr as that pair, and it is used for
    // typing characters. With Shift this is the same call as the Save As button's.
    if ((code == 's' || code == 'S') && mods.isCtrlDown() && ! mods.isAltDown())
    {
        saving.doSave (mods.isShiftDown());
        return true;
    }
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        // The list that had the focus decides what is deleted. From the preset list the target is
        // the folder when there are no presets to delete; a key from elsewhere keeps the target
        // last set.
        if (source == KeySource::folderList)
            lists.setFolderTarget (true);
        else if (source == KeySource::presetList)
            lists.setFolderTarget (bankView.getPresets().isEmpty());
        organiser.doDelete();
        return true;
    }

    if (source == KeySource::folderList && (code == juce::KeyPress::rightKey || code == juce::KeyPress::returnKey))
    {
        lists.focusPresetList (true);
        // The row is asked for after the focus has moved to the presets, and loading it leaves the
        // browser open, unlike Return in the preset list.
        loader.loadRow (lists.getSelectedRow(), false);
        return true;
    }

    if (source == KeySource::presetList)
    {
        // Up leaves the list for the search field only from the first row or from an empty result.
        // In other rows and views it is not taken here and remains the list's own key.
        if (code == juce::KeyPress::upKey && bankView.getView() == BankView::View::search
            && (bankView.getPresets().isEmpty() || lists.getSelectedRow() == 0))
        {
            if (auto* field = search.getField())
                field->grabKeyboardFocus();
            return true;
        }
        if (code == juce::KeyPress::returnKey)
        {
            loader.loadRow (lists.getSelectedRow(), true);
            return true;
        }
        if (code == juce::KeyPress::leftKey)
        {
            lists.focusFolderList();
            // The selection is dropped as well, so no preset looks chosen while the keys act on
            // the folders.
            lists.deselectPresets();
            return true;
        }
    }
    return false;
}

//==============================================================================
// The outside catcher follows the browser.

void PresetBrowser::visibilityChanged()
{
    // JUCE calls this from within setVisible(), so on opening the catcher is in place before
    // setBrowserVisible() goes on to the lists.
    outsideCatcher.follow();
}

void PresetBrowser::parentHierarchyChanged()
{
    outsideCatcher.follow();
}

void PresetBrowser::parentSizeChanged()
{
    outsideCatcher.follow();
}

//==============================================================================
// Layout, painting and colours.

void PresetBrowser::resized()
{
    const auto u = (float) getWidth() / (float) designWidth;
    const auto L = [u] (float n) { return juce::roundToInt (n * u); };
    // Limits each piece to the space left, so a small browser squeezes its parts and does not
    // overlap them: 24 wanted with 10 left gives 10, and with -3 left gives 0.
    const auto take = [] (int want, int available) { return juce::jmin (want, juce::jmax (0, available)); };

    // The margin is at most half of each side, so the inner area cannot get a negative size.
    auto inner = getLocalBounds().reduced (juce::jmin (L (10), getWidth() / 2), juce::jmin (L (10), getHeight() / 2));

    auto top = inner.removeFromTop (take (L (22), inner.getHeight()));
    // The top row is cut from right to left and the search gets the rest. With a unit of 1 that is
    // 90 for the count, 22 for the square star button, 90 for TAGS and three gaps of 8, so 226 are
    // gone before the search starts.
    const auto countArea = top.removeFromRight (take (L (90), top.getWidth()));
    top.removeFromRight (take (L (8), top.getWidth()));
    const auto starArea = top.removeFromRight (take (top.getHeight(), top.getWidth()));
    top.removeFromRight (take (L (8), top.getWidth()));
    tags.getButton().setBounds (top.removeFromRight (take (L (90), top.getWidth())));
    top.removeFromRight (take (L (8), top.getWidth()));
    search.layout (top, starArea, countArea, u);

    inner.removeFromTop (take (L (6), inner.getHeight()));

    auto buttonRow = inner.removeFromBottom (take (L (24), inner.getHeight()));
    inner.removeFromBottom (take (L (6), inner.getHeight()));
    // Left empty for the message strip, which messageStripBounds() places from the whole browser's
    // size.
    inner.removeFromBottom (take (L (38), inner.getHeight()));
    inner.removeFromBottom (take (L (6), inner.getHeight()));

    auto listArea = inner;
    lists.getFolderList().setBounds (listArea.removeFromLeft (take (L (190), listArea.getWidth())));
    listArea.removeFromLeft (take (L (8), listArea.getWidth()));
    lists.getPresetList().setBounds (listArea);
    // In a very small browser the height would round to 0, for example 24 units at 0.02; a row
    // keeps at least one pixel.
    lists.setRowHeight (juce::jmax (1, L (24)));

    buttons.layout (buttonRow, L (6));
    strip.place (messageStripBounds (getWidth(), getHeight(), u), u);
    panels.layout();
}

void PresetBrowser::paint (juce::Graphics& g)
{
    using namespace browserColours;
    const auto u = (float) getWidth() / (float) designWidth;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (get (browserFill));
    g.fillRoundedRectangle (bounds, 8.0f * u);
    g.setColour (get (outline));
    g.drawRoundedRectangle (bounds, 8.0f * u, 1.4f * u);
}

void PresetBrowser::applyColours()
{
    using namespace browserColours;
    using TB = juce::TextButton;
    using TE = juce::TextEditor;

    // These colours sit in the shared look-and-feel, where a child looks them up when it has no
    // colour of its own. The parts are called after it for the colours they set themselves.
    auto& laf = browserLaf;
    laf.setColour (TB::buttonColourId, get (arrowBoxFill));
    laf.setColour (TB::buttonOnColourId, get (buttonOn));
    laf.setColour (TB::textColourOffId, get (arrow));
    laf.setColour (TB::textColourOnId, get (arrow));
    laf.setColour (juce::ComboBox::outlineColourId, get (outline));
    laf.setColour (juce::ToggleButton::textColourId, get (browserColours::text));
    laf.setColour (juce::ToggleButton::tickColourId, get (caret));
    laf.setColour (juce::ToggleButton::tickDisabledColourId, get (outline));
    laf.setColour (TE::backgroundColourId, get (field));
    laf.setColour (TE::textColourId, get (browserColours::text));
    laf.setColour (TE::highlightedTextColourId, get (browserColours::text));
    laf.setColour (TE::outlineColourId, get (outline));
    laf.setColour (TE::focusedOutlineColourId, get (accent));
    laf.setColour (TE::highlightColourId, get (accent).withAlpha (0.4f));
    laf.setColour (juce::CaretComponent::caretColourId, get (caret));
    laf.setColour (juce::ScrollBar::thumbColourId, get (outline).brighter (0.15f));
    laf.setColour (juce::ScrollBar::trackColourId, get (field).darker (0.25f));
    laf.setColour (juce::ListBox::backgroundColourId, get (field));
    laf.setColour (juce::ListBox::outlineColourId, get (outline));

    search.applyColours();
    lists.applyColours();
    buttons.applyColours();
    tags.applyColours();
    panels.applyColours();
}
} // namespace t618::gui
