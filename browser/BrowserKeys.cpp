// The one key handler of the lists, the search box and the browser, and Tab
// between the fields and buttons of an open inline panel.

#include "browser/ZRBankBrowser.h"

namespace t618::gui
{

bool ZRBankBrowser::keyPressed (const juce::KeyPress& key)
{
    return handleKey (key, KeySource::none);
}

bool ZRBankBrowser::handleKey (const juce::KeyPress& key, KeySource source)
{
    if (! isVisible())
        return false;

    const auto code = key.getKeyCode();
    const auto isTab = code == juce::KeyPress::tabKey;

    if (warningPanel.isVisible())
    {
        if (isTab)
            nextPanelFocus (key.getModifiers().isShiftDown());
        else if (code == juce::KeyPress::escapeKey)
        {
            if (auto cancel = warningPanel.onCancel)
                cancel();
            else
                warningPanel.setVisible (false);
        }
        else if (code == juce::KeyPress::returnKey)
        {
            if (auto ok = warningPanel.onOk)
                ok();
        }
        return true;
    }

    if (savePanel.isVisible())
    {
        if (isTab)
            nextPanelFocus (key.getModifiers().isShiftDown());
        else if (code == juce::KeyPress::escapeKey)
            closeSavePanel();
        else if (code == juce::KeyPress::returnKey)
        {
            if (auto ok = savePanel.okButton.onClick)
                ok();
        }
        return true;
    }

    if (source == KeySource::searchBox)
    {
        if (code == juce::KeyPress::escapeKey)
        {
            if (searchBox.getText().isNotEmpty())
                clearSearch();
            else
                setBrowserVisible (false);
            return true;
        }
        if (code == juce::KeyPress::returnKey || code == juce::KeyPress::downKey)
        {
            focusPresetList (true);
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
    if ((code == 's' || code == 'S') && mods.isCtrlDown() && ! mods.isAltDown())
    {
        doSave (mods.isShiftDown());
        return true;
    }
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (source == KeySource::folderList)
            targetIsFolder = true;
        else if (source == KeySource::presetList)
            targetIsFolder = files.isEmpty();
        doDelete();
        return true;
    }

    if (source == KeySource::folderList && (code == juce::KeyPress::rightKey || code == juce::KeyPress::returnKey))
    {
        focusPresetList (true);
        loadRow (fileList.getSelectedRow (0), false);
        return true;
    }

    if (source == KeySource::presetList)
    {
        if (code == juce::KeyPress::upKey && view == searchView
            && (files.isEmpty() || fileList.getSelectedRow (0) == 0))
        {
            searchBox.grabKeyboardFocus();
            return true;
        }
        if (code == juce::KeyPress::returnKey)
        {
            loadRow (fileList.getSelectedRow (0), true);
            return true;
        }
        if (code == juce::KeyPress::leftKey)
        {
            focusFolderList();
            fileList.deselectAllRows();
            return true;
        }
    }
    return false;
}

void ZRBankBrowser::nextPanelFocus (bool backwards)
{
    juce::Array<juce::Component*> candidates;
    juce::Array<juce::Button*> buttons;

    if (warningPanel.isVisible())
        buttons = { &warningPanel.okButton, &warningPanel.cancelButton };
    else
    {
        for (auto* editor : { &savePanel.nameEditor, &savePanel.descriptionEditor, &savePanel.tagsEditor })
            if (editor->isVisible() && editor->isEnabled() && ! editor->isReadOnly())
                candidates.add (editor);
        buttons = { &savePanel.okButton, &savePanel.cancelButton };
    }

    // OK first when both buttons start at the same x.
    if (buttons[1]->getX() < buttons[0]->getX())
        buttons.swap (0, 1);
    for (auto* b : buttons)
        if (b->isVisible())
            candidates.add (b);

    if (candidates.isEmpty())
        return;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    int current = -1;
    for (int i = 0; i < candidates.size(); ++i)
        if (focused != nullptr && (candidates[i] == focused || candidates[i]->isParentOf (focused)))
            current = i;

    const auto n = candidates.size();
    const auto next = current < 0 ? (backwards ? n - 1 : 0) : (current + (backwards ? n - 1 : 1)) % n;
    auto* target = candidates[next];
    if (auto* b = dynamic_cast<juce::Button*> (target))
        b->setWantsKeyboardFocus (true);
    target->grabKeyboardFocus();
}

} // namespace t618::gui
