#pragma once

#include "browser/BrowserHost.h"
#include "browser/BrowserIndex.h"
#include "browser/BrowserLists.h"
#include "browser/RenameTasks.h"
#include "core/PresetTarget.h"
#include "look/InlineMenu.h"

#include <vector>

namespace t618::gui
{
/** The tag menu of one preset, from the TAGS button or the preset menu: its own
    tags ticked, then the bank's most used tags with their counts from the installed
    index; choosing one adds or removes it, "New tag..." opens the description and
    tags panel. */
class TagEditor
{
public:
    /** One tag of the bank in its folded form and how often the bank uses it. */
    struct TagCount
    {
        juce::String folded;
        int count = 0;
    };

    static constexpr int maxMenuRows = 12;
    // Ids of the menu's rows: the description-and-tags panel, and offered tag i.
    static constexpr int menuEditId = 1;
    static constexpr int menuFirstTagId = 100;

    /** browser: the component the menu is shown over. */
    TagEditor (core::PresetTarget& presetTarget, const BankView& bankView, BrowserLists& lists,
               const BrowserIndex& index, RenameTasks& renaming, BrowserHost& host, juce::Component& browser);

    juce::TextButton& getButton() { return tagsButton; }
    const juce::TextButton& getButton() const { return tagsButton; }
    void applyColours();

    /** The tags of the installed index by use, most used first, with the first
        spelling met of each in spellings. */
    std::vector<TagCount> countBankTags (juce::StringArray& spellings) const;
    /** The menu of a preset: its rows, and the tags offered in the order of their ids. */
    void buildTagMenu (const juce::File& preset, InlineMenu::Page& rows, juce::StringArray& offered) const;
    /** Shows the menu of a preset at a point of anchor. */
    void showMenu (const juce::File& preset, juce::Component& anchor, juce::Point<int> point);
    /** The TAGS button: the menu of the selected preset below the button. */
    void showButtonMenu();
    /** Adds the tag to the preset, or removes it when it has it. */
    void toggleTag (const juce::File& preset, const juce::String& tag);

private:
    void applyMenuResult (const juce::File& preset, const juce::StringArray& offered, int id);

    core::PresetTarget& presetTarget;
    const BankView& bankView;
    BrowserLists& lists;
    const BrowserIndex& index;
    RenameTasks& renaming;
    BrowserHost& host;
    juce::Component& browser;
    juce::TextButton tagsButton { "TAGS" };
};
} // namespace t618::gui
