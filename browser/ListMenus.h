#pragma once

#include "browser/BankOrganiser.h"
#include "browser/BankView.h"
#include "browser/BrowserEnvironment.h"
#include "browser/BrowserHost.h"
#include "browser/PresetLoader.h"
#include "browser/RenameTasks.h"
#include "browser/SaveTasks.h"
#include "browser/TagEditor.h"
#include "look/InlineMenu.h"

#include <functional>

namespace t618::gui
{
/** The preset and folder context menus (a right click or a held press): every
    browser action of a row or a folder, each handed to the task that does it, and
    showing a folder in the desktop's file manager. */
class ListMenus
{
public:
    struct Tasks
    {
        PresetLoader& loader;
        SaveTasks& saving;
        RenameTasks& renaming;
        TagEditor& tags;
        BankOrganiser& organiser;
    };

    /** browser: the component the menus are shown over. */
    ListMenus (const BankView& bankView, Tasks tasks, BrowserHost& host,
               std::function<bool (const juce::File&)> openFolder, juce::Component& browser);

    /** The preset menu of a row (-1: the empty space below the rows). */
    InlineMenu::Page buildFileMenu (int row) const;
    void showFileMenu (int row, const juce::MouseEvent& e);
    /** The folder menu of a folder-list row (-1: the empty space below the rows). */
    void showCatMenu (int row, const juce::MouseEvent& e);

private:
    void showMenu (const juce::MouseEvent& e, InlineMenu::Page items, std::function<void (int)> onResult);
    /** Where the menu shown last was opened, in e's component. */
    juce::Point<float> getLastMenuPoint (const juce::MouseEvent& e) const;
    void revealFolder (const juce::File& folder);

    const BankView& bankView;
    const Tasks tasks;
    BrowserHost& host;
    const std::function<bool (const juce::File&)> openFolder;
    juce::Component& browser;
};
} // namespace t618::gui
