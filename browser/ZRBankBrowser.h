#pragma once

#include "bank/BankIndex.h"
#include "bank/BankListingCache.h"
#include "bank/BankPollThread.h"
#include "bank/SavePlanning.h"
#include "browser/BankWalk.h"
#include "browser/BrowserLAF.h"
#include "browser/CatListBox.h"
#include "browser/CatModel.h"
#include "browser/HoldToMenu.h"
#include "browser/OutsideCatcher.h"
#include "browser/SavePanel.h"
#include "browser/SaveScrim.h"
#include "browser/SearchEditor.h"
#include "browser/WarningInlinePanel.h"
#include "core/PluginProcessor.h"
#include "look/InlineMenu.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace t618::gui
{
/** The preset browser the editor lays over its content: the folder list (Favorites,
    Search, then the bank's folders), the preset list, the search box with its star
    filter and match count, the action buttons, the inline panels and the message
    strip. Everything runs on the message thread except the bank poll pass, whose
    finished index is handed back by a posted message.

    The implementation is spread over files by job: BrowserFrame (views, lists from
    disk, the index and the timer), BrowserLists (list rows, clicks and keys),
    BrowserSearch, BrowserLoading (loading and stepping), BrowserSaving,
    BrowserRenaming, BrowserTags, BrowserOrganising (delete, move, star, drop),
    BrowserMenus (menus and hover help) and BrowserLayout (layout, painting,
    colours, messages and confirmation). */
class ZRBankBrowser : public juce::Component,
                      public juce::DragAndDropContainer,
                      public juce::Timer,
                      public juce::ListBoxModel
{
public:
    using BrowserLAF = gui::BrowserLAF;
    using EdgeButtonLAF = gui::EdgeButtonLAF;
    using GlyphFitLAF = gui::GlyphFitLAF;
    using SavePanel = gui::SavePanel;
    using SaveScrim = gui::SaveScrim;
    using WarningInlinePanel = gui::WarningInlinePanel;
    using OutsideCatcher = gui::OutsideCatcher;
    using CatModel = gui::CatModel;

    /** One tag of the bank in its folded form and how often the bank uses it. */
    struct TagCount
    {
        juce::String folded;
        int count = 0;
    };

    // The three views.
    static constexpr int folderView = 0;
    static constexpr int favouritesView = 1;
    static constexpr int searchView = 2;

    static constexpr int designWidth = 720;
    static constexpr int designHeight = 368;
    static constexpr int timerPeriodMs = 250;
    static constexpr int ticksPerPoll = 6;
    static constexpr int messageDurationMs = 4000;
    static constexpr int maxSearchRows = 500;
    static constexpr int maxTagMenuRows = 12;
    static constexpr int pollStopWaitMs = 4000;
    // Ids of the tag menu's rows: the description-and-tags panel, and offered tag i.
    static constexpr int tagMenuEditId = 1;
    static constexpr int tagMenuFirstTagId = 100;

    explicit ZRBankBrowser (core::PluginProcessor& processor);
    ~ZRBankBrowser() override;

    //==============================================================================
    // Frame, views and the bank index.
    void setBrowserVisible (bool show);
    void refresh();
    void rebuildLists();
    /** rebuildLists without measuring the bank's fingerprint: what a step with the
        browser closed needs (opening measures it again). */
    void rereadLists();
    void showFolder (int i);
    void showFavorites();
    void rebuildViewLater();
    void syncOutsideCatcher();
    bool isStale (const juce::File& preset) const;
    void noteStaleFile (const juce::File& preset);
    void noteStaleFolder (const juce::File& folder);
    void installIndex (juce::uint64 newFingerprint, std::shared_ptr<const bank::BankIndex> newIndex,
                       juce::uint32 passGeneration);
    void timerCallback() override;
    bool keyStateChanged (bool isKeyDown) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void parentSizeChanged() override;
    /** Starts a poll pass unless one runs. */
    void startPollPass();
    bool isPollRunning() const { return ! pollThread.isIdle(); }

    //==============================================================================
    // The lists and the keys.
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void backgroundClicked (const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;
    void paintFolderRow (int row, juce::Graphics& g, int width, int height, bool selected);
    void folderRowClicked (int row, const juce::MouseEvent& e);
    juce::var getFolderDragDescription (const juce::SparseSet<int>& rows);

    bool keyPressed (const juce::KeyPress& key) override;
    void mouseMove (const juce::MouseEvent& e) override;

    /** Which widget a key reached. */
    enum class KeySource
    {
        none,
        folderList,
        presetList,
        searchBox
    };
    bool handleKey (const juce::KeyPress& key, KeySource source);
    void nextPanelFocus (bool backwards);

    void focusFolderList();
    void focusPresetList (bool selectFirstIfNone);
    bool selectPresetRow (const juce::File& file);
    void selectCatRow (int row);
    int getCatRowForView() const;
    static juce::String getRowDetail (const juce::StringArray& tags, const juce::String& description);
    juce::String getFolderLabel (int i) const;
    int getFolderDepth (int i) const;
    bool isFavorite (const juce::File& file) const;
    bool isFavoriteRow (int row) const;
    /** The star square of a preset row of the given height, in row coordinates. */
    static juce::Rectangle<int> getStarSquare (int rowHeight);
    bool isOverDetailLine (juce::Point<int> p) const;

    //==============================================================================
    // Search.
    void runSearch();
    void clearSearch();
    juce::String getStatusText() const;

    //==============================================================================
    // Loading and stepping.
    void loadRow (int row, bool closeAfter);
    void stepPreset (int delta);
    void stepThroughBank (int delta);
    void selectLoadedPreset();
    bool selectFolderOf (const juce::File& file);
    void rememberWalkPosition (int row);
    juce::String getViewKey() const;
    juce::Array<juce::File> collectWalkFiles() const;

    //==============================================================================
    // The save panel and saving.
    void doSave (bool saveAs);
    void confirmSave (bool saveAs);
    void applySave (const juce::String& name, const juce::String& description, const juce::String& tagText,
                    bool saveAs);
    void saveStartupDefault();
    void resetSavePanel();
    void closeSavePanel();
    bool isPanelOpen() const;
    /** True for an empty rule text; otherwise shows it, first letter upper-cased. */
    bool passesRule (const juce::String& problem);
    bool checkDescription (const juce::String& text);
    bool checkTags (const juce::String& text);
    void updatePanelHelp();
    void updateScrim (bool panelOpen);
    /** Opens the panel: shown, in front, the focus in field. */
    void openSavePanel (juce::Component& field);

    //==============================================================================
    // Rename, new folder, description and tags.
    void doNewFolder();
    void beginRenameFolder (const juce::File& folder);
    void applyFolderPanel();
    void doRename();
    void applyRename (const PresetData& record, const juce::File& file, const juce::String& oldName,
                      const bank::LoadedFileStamp& stampAtOpening);
    void doEditMetadata();
    void applyMetadata (const juce::File& file);
    void applyTagMenuResult (const juce::File& file, const juce::StringArray& offered, int id);

    //==============================================================================
    // Tags.
    void showTagMenu (const juce::File& preset, const juce::MouseEvent& e);
    void showTagsButtonMenu();
    void buildTagMenu (const juce::File& preset, InlineMenu::Page& rows, juce::StringArray& offered) const;
    std::vector<TagCount> countBankTags (juce::StringArray& spellings) const;
    void toggleTag (const juce::File& preset, const juce::String& tag);

    //==============================================================================
    // Delete, move, star and drop.
    void doDelete();
    void deleteFolder (const juce::File& folder);
    /** Moves a preset or folder to the Trash: true when it went; a missing item runs
        gone, a refusal shows failure. present says whether it was there just before. */
    bool moveItemToTrash (const juce::File& item, bool present, const std::function<void()>& gone,
                          const juce::String& failure);
    void trashPreset (const juce::File& file);
    void trashFolder (const juce::File& folder);
    void noteOwnDelete (const juce::File& file, const juce::String& name);
    /** True when the preset file is there; otherwise says it is gone and what did
        not happen, notes it stale and re-reads the lists. */
    bool isPresetStillThere (const juce::File& file, const juce::String& whatDidNotHappen);
    /** True for a folder-list index; otherwise says the folder is gone and re-reads the lists. */
    bool isDestinationInBank (int destination);
    void moveFolder (const juce::String& path, int destination);
    void movePreset (const juce::String& path, int destination);
    void handleDrop (const juce::String& description, int row);
    void toggleStar (int row);
    /** Stars or un-stars a file and refreshes what lists favourites: whether it is
        starred now, or nothing after the error was shown. */
    std::optional<bool> toggleFavouriteOf (const juce::File& file);
    int indexOfFolder (const juce::File& folder) const;
    /** Why a dragged path may not be moved or starred (empty: it may): it must be
        absolute, inside the bank, not the bank root, not a symbolic link, and a
        preset must carry the preset extension. */
    juce::String describeDropRefusal (const juce::String& path, bool isFolder) const;

    //==============================================================================
    // Menus and hover help.
    void showMenu (const juce::MouseEvent& e, InlineMenu::Page items, std::function<void (int)> onResult);
    InlineMenu::Page buildFileMenu (int row) const;
    void showFileMenu (int row, const juce::MouseEvent& e);
    void showCatMenu (int row, const juce::MouseEvent& e);
    juce::Point<float> getLastMenuPoint (const juce::MouseEvent& e) const;
    void updateHoverHelp();
    /** The hover help for the mouse at p (browser coordinates). */
    juce::String getHoverHelpAt (juce::Point<int> p);
    void showPresetHover (int row);
    /** The hover detail of a preset: from the index when it is current, else read once per modification time. */
    juce::String getHoverDetail (const juce::File& file);
    /** Opens a folder in the desktop file manager, without a shell. */
    void revealFolder (const juce::File& folder);

    //==============================================================================
    // Layout, painting, messages and confirmation.
    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void applyColours();
    void showMessage (const juce::String& text);
    void confirm (const juce::String& text, std::function<void()> action);
    juce::Rectangle<int> getMessageStripBounds() const;
    /** The text the message strip shows now. */
    juce::String getStripText() const;
    static juce::String fitTextToWidth (const juce::String& text,
                                        const std::function<bool (const juce::String&)>& fits);

    //==============================================================================
    std::function<void (const juce::String&)> onPresetLoaded;
    std::function<void (const juce::String&)> onLoadedRenamed;
    std::function<void (const juce::String&)> onMessage;
    std::function<bool (const juce::String&)> textFits;

    /** The millisecond counter the timers compare against; tests replace it. */
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };
    juce::uint32 now() const { return clock(); }

    /** Opens a folder in the file manager; tests replace it to see the folder asked for. */
    std::function<bool (const juce::File&)> openFolder;

    BrowserLAF browserLaf;
    int previousSelectedRow = -1;
    int currentSelectedRow = -1;
    bool selectionByMouse = false;
    core::PluginProcessor& processor;
    CatListBox catList { "cats", nullptr };
    BrowserListBox fileList { "files", this };
    CatModel catModel;
    HoldToMenu fileHold;
    HoldToMenu catHold;
    juce::TextButton newFolderButton { "NEW FOLDER" };
    juce::TextButton saveButton { "SAVE" };
    juce::TextButton saveAsButton { "SAVE AS" };
    juce::TextButton renameButton { "RENAME" };
    juce::TextButton deleteButton { "DELETE" };
    juce::TextButton closeButton { "CLOSE" };
    juce::Array<juce::File> folders;
    juce::Array<juce::File> files;
    /** The folder listings behind folders and files, kept while their folders do not change. */
    bank::BankListingCache listings;
    int folderIndex = 0;
    int view = folderView;
    juce::StringArray favourites;
    bool bankHasEntries = false;
    juce::File walkPrevious, walkNext;
    juce::String walkKey;
    BankWalk* cachedWalk = nullptr;
    juce::String loadedName { "INIT" };
    juce::String selectedPresetLine;
    juce::String message;
    juce::uint32 messageExpiry = 0;
    juce::String hoverHelpText;
    std::map<juce::String, std::pair<juce::int64, juce::String>> detailCache;
    int tickCount = 0;
    std::shared_ptr<const bank::BankIndex> index;
    std::unordered_set<juce::String> staleFiles;
    std::vector<juce::String> staleFolders;
    juce::uint32 generation = 0;
    SearchEditor searchBox;
    juce::TextButton tagsButton { "TAGS" };
    GlyphFitLAF glyphLaf;
    juce::TextButton starButton { juce::CharPointer_UTF8 ("\xe2\x98\x85") };
    juce::Label countLabel;
    bool starFilter = false;
    int matchCount = 0;
    SavePanel savePanel;
    juce::uint32 panelMessageExpiry = 0;
    SaveScrim scrim;
    OutsideCatcher outsideCatcher { *this };
    bool renamePresetMode = false, metadataMode = false, folderPanelMode = false;
    juce::File renameFolderTarget, newFolderParent;
    /** The loaded file SAVE opened the panel for; OK refuses when another preset is loaded by then. */
    juce::File savePanelFile;
    WarningInlinePanel warningPanel;
    bool targetIsFolder = false;
    int dropHoverRow = -1;
    juce::uint64 fingerprint = 0;
    bank::BankPollThread pollThread { bank::handOverToMessageThread (juce::Component::SafePointer<ZRBankBrowser> (this),
                                                                     &ZRBankBrowser::installIndex) };

private:
    juce::File rememberSelectedPreset() const;
    void reselectPreset (const juce::File& file);
    juce::String viewName() const;
    /** Copies a line into the save panel's message line; repaints when it changed. */
    void setPanelMessageLine (const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE (ZRBankBrowser)
};
} // namespace t618::gui
