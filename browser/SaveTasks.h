#pragma once

#include "browser/PanelTask.h"

namespace t618::gui
{
/** SAVE (over the loaded preset, under its name), SAVE AS (a new preset in the
    folder shown) and saving the startup Default, through the edit panel. The loaded
    preset's stamp guards against writing over another instance's save; a name is
    written only while it is still free. */
class SaveTasks : private PanelTask
{
public:
    SaveTasks (core::PresetTarget& presetTarget, BankView& bankView, BrowserLists& lists, BrowserIndex& index,
               InlinePanels& panels, BrowserHost& host);

    /** Opens the panel for SAVE or SAVE AS, or says why not. */
    void doSave (bool saveAs);
    /** Writes these settings as the startup Default, keeping its tags and note. */
    void saveStartupDefault();

private:
    /** OK: the checks, then the save. openedFor: the loaded file SAVE opened the panel for. */
    void confirmSave (bool saveAs, const juce::File& openedFor);
    void applySave (const juce::String& name, const juce::String& description, const juce::String& tagText,
                    bool saveAs);
};
} // namespace t618::gui
