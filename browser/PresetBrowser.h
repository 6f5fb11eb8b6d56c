#pragma once

#include "browser/BankOrganiser.h"
#include "browser/BankView.h"
#include "browser/BrowserButtons.h"
#include "browser/BrowserEnvironment.h"
#include "browser/BrowserHost.h"
#include "browser/BrowserIndex.h"
#include "browser/BrowserLAF.h"
#include "browser/BrowserLists.h"
#include "browser/FolderListModel.h"
#include "browser/HoverHelp.h"
#include "browser/InlinePanels.h"
#include "browser/ListMenus.h"
#include "browser/MessageStrip.h"
#include "browser/OutsideCatcher.h"
#include "browser/PresetLoader.h"
#include "browser/PresetSearch.h"
#include "browser/RenameTasks.h"
#include "browser/SaveTasks.h"
#include "browser/TagEditor.h"
#include "core/PresetTarget.h"

#include <functional>
#include <memory>

namespace t618::gui
{
/** The preset browser the editor lays over its content: the folder list (Favorites,
    Search, then the bank's folders), the preset list, the search field with its
    star filter and match count, the action buttons, the inline panels and the
    message strip. Everything runs on the message thread except the bank poll pass,
    whose finished index is handed back by a posted message.

    The browser is the frame: it owns its parts, lays them out, opens and closes,
    reads the bank into the lists, installs the index, ticks every 250 ms and takes
    the keys. Each part owns its state and talks to the others through its own
    face: the bank view (what the lists show), the index, the lists, the search,
    the message strip, the inline panels, and the tasks (loading and stepping,
    saving, renaming, tags, organising, menus, hover help), which ask the browser
    around them through BrowserHost. */
class PresetBrowser : public juce::Component, public juce::DragAndDropContainer, public juce::Timer, private BrowserHost
{
public:
    using BrowserLAF = gui::BrowserLAF;
    using EdgeButtonLAF = gui::EdgeButtonLAF;
    using GlyphFitLAF = gui::GlyphFitLAF;
    using SavePanel = gui::SavePanel;
    using SaveScrim = gui::SaveScrim;
    using WarningInlinePanel = gui::WarningInlinePanel;
    using OutsideCatcher = gui::OutsideCatcher;
    using FolderListModel = gui::FolderListModel;

    /** Which widget a key reached. */
    enum class KeySource
    {
        none,
        folderList,
        presetList,
        searchBox
    };

    static constexpr int designWidth = 720;
    static constexpr int designHeight = 368;
    static constexpr int timerPeriodMs = 250;
    static constexpr int ticksPerPoll = 6;

    explicit PresetBrowser (core::PresetTarget& presetTarget,
                            BrowserEnvironment environment = BrowserEnvironment::real());
    ~PresetBrowser() override;

    //==============================================================================
    // What the editor asks.
    /** Opens or closes the browser. */
    void setBrowserVisible (bool show);
    /** Reads the bank into the lists again. */
    void refresh();
    /** The preset bar's arrows: the previous (delta < 0) or next preset. */
    void stepPreset (int delta);
    bool isPanelOpen() const;
    void closeSavePanel();
    /** The loaded preset as the browser names it and finds it when stepping. */
    void setLoadedName (const juce::String& name);
    juce::String getLoadedName() const override;

    //==============================================================================
    void showMessage (const juce::String& text) override;
    void confirm (const juce::String& question, std::function<void()> action) override;
    void rebuildLists() override;
    /** Installs a poll pass's result: its fingerprint (compared with the lists'), its
        index (none when it failed), the generation it began at and its sentence for the
        user (shown when not empty). */
    void installIndex (juce::uint64 newFingerprint, std::shared_ptr<const bank::BankIndex> newIndex,
                       juce::uint32 passGeneration, const juce::String& passMessage = {});
    /** A finished pass of the browser's own poll thread: installIndex, its fingerprint
        compared only when it began after the lists were last read. */
    void receivePass (bank::BankPollResult result);
    /** The one key handler of the lists, the search field and the browser. */
    bool handleKey (const juce::KeyPress& key, KeySource source);
    juce::uint32 now() const { return environment.millisecondCounter(); }
    /** Timer ticks so far: every sixth starts a poll pass. */
    int getTickCount() const { return tickCount; }

    void timerCallback() override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void parentSizeChanged() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    //==============================================================================
    // The parts, each reached through its own face.
    BankView& getBankView() { return bankView; }
    const BankView& getBankView() const { return bankView; }
    BrowserIndex& getIndex() { return index; }
    BrowserLists& getLists() { return lists; }
    BrowserButtons& getButtons() { return buttons; }
    PresetSearch& getSearch() { return search; }
    MessageStrip& getStrip() { return strip; }
    InlinePanels& getPanels() { return panels; }
    PresetLoader& getLoader() { return loader; }
    SaveTasks& getSaving() { return saving; }
    RenameTasks& getRenaming() { return renaming; }
    TagEditor& getTags() { return tags; }
    BankOrganiser& getOrganiser() { return organiser; }
    ListMenus& getMenus() { return menus; }
    HoverHelp& getHover() { return hover; }
    OutsideCatcher& getOutsideCatcher() { return outsideCatcher; }

    //==============================================================================
    // Bound by the editor.
    /** A preset was loaded or saved: its name. */
    std::function<void (const juce::String&)> onPresetLoaded;
    /** The loaded preset was renamed: its new name. */
    std::function<void (const juce::String&)> onLoadedRenamed;
    /** Messages while the browser is closed, and a loaded preset's description. */
    std::function<void (const juce::String&)> onMessage;
    /** Whether a text fits the editor's help line. */
    std::function<bool (const juce::String&)> textFits;

private:
    void rebuildViewLater() override;
    void showPresetDetail (int row) override;
    void presetLoaded (const juce::String& name, const juce::String& note) override;
    void loadedPresetRenamed (const juce::String& name) override;
    void closeBrowser() override;

    /** rebuildLists without awaiting the bank's fingerprint: what a step with the
        browser closed needs (opening awaits it again). */
    void rereadLists();
    void bindParts();
    void applyColours();

    core::PresetTarget& presetTarget;
    const BrowserEnvironment environment;
    BrowserLAF browserLaf;
    BankView bankView;
    BrowserIndex index;
    MessageStrip strip;
    BrowserLists lists;
    BrowserButtons buttons;
    PresetSearch search;
    InlinePanels panels;
    PresetLoader loader;
    SaveTasks saving;
    RenameTasks renaming;
    TagEditor tags;
    BankOrganiser organiser;
    ListMenus menus;
    HoverHelp hover;
    OutsideCatcher outsideCatcher { *this, environment.millisecondCounter };
    juce::String loadedName { "INIT" };
    int tickCount = 0;

    JUCE_DECLARE_NON_COPYABLE (PresetBrowser)
};
} // namespace t618::gui
