#pragma once

#include "browser/BankView.h"
#include "browser/BrowserHost.h"
#include "browser/BrowserIndex.h"
#include "browser/BrowserLists.h"
#include "browser/InlinePanels.h"
#include "core/PresetTarget.h"

namespace t618::gui
{
/** What the edit panel's tasks work with: the instance and its loaded-preset
    record, the bank view and its lists, the index's stale marks, the panels and
    the browser around them. */
class PanelTask
{
protected:
    PanelTask (core::PresetTarget& p, BankView& shownBank, BrowserLists& browserLists, BrowserIndex& bankIndex,
               InlinePanels& inlinePanels, BrowserHost& browserHost)
        : presetTarget (p),
          bankView (shownBank),
          lists (browserLists),
          index (bankIndex),
          panels (inlinePanels),
          panel (inlinePanels.getSavePanel()),
          host (browserHost)
    {
    }

    /** True while a folder is shown; otherwise says before, the view's name and after, and is false. */
    bool isFolderView (const juce::String& before, const juce::String& after)
    {
        if (bankView.getView() == BankView::View::folder)
            return true;
        host.showMessage (before + bankView.getViewName() + after);
        return false;
    }

    core::PresetTarget& presetTarget;
    BankView& bankView;
    BrowserLists& lists;
    BrowserIndex& index;
    InlinePanels& panels;
    SavePanel& panel;
    BrowserHost& host;
};
} // namespace t618::gui
