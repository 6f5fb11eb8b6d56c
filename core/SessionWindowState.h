#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "model/PresetData.h"
#include "model/WindowState.h"

namespace t618::core
{
/** The instance's window state in the session tree: an EXTRA child for each entry
    (as presets name them), and the tree's own width property.

    Any thread; every call takes the session's state lock. A setter changes each
    child of its id, or appends one when there is none, so the order of first writes
    is the order the session keeps.
*/
class SessionWindowState
{
public:
    SessionWindowState (juce::AudioProcessorValueTreeState& parameters, juce::CriticalSection& stateLock);

    /** The entries as the window reads them. */
    WindowState read() const;

    void setLayout (WindowLayout layout);
    void setMeterMode (MeterMode mode);
    void setWidth (int width);
    void setHeight (int height);
    /** The running version, which marks the instance as one a window has opened. */
    void stampVersion();
    /** The tree's own width property, which also counts as a stored width. */
    void setTreeWidth (int width);
    /** The tree's width property and the width and height entries, in one step. */
    void setSizeEntries (int treeWidth, int width, int height);

    /** True when no window has stored a size or version in this instance. */
    bool isEmpty() const;

    /** The stored text of a preset extra (kExtraSpecs id, ignoring case), or empty. */
    juce::String getStoredText (const juce::String& id) const;
    /** The text an entry reads as in the window (ignoring case), or "-1" when absent. */
    juce::String getEntryText (const juce::String& id) const;
    /** Sets an entry by its kExtraSpecs id. */
    void setEntry (const juce::String& id, const juce::var& value);

    /** The record's extras the rows mark applied on load, into the entries; answers
        the ids written. */
    juce::StringArray applyPresetExtras (const PresetData& record, const ExtraSpec* firstRow, const ExtraSpec* endRow);
    /** The same with the extras table. */
    juce::StringArray applyPresetExtras (const PresetData& record)
    {
        return applyPresetExtras (record, kExtraSpecs.data(), kExtraSpecs.data() + kExtraSpecs.size());
    }

private:
    juce::AudioProcessorValueTreeState& parameters;
    juce::CriticalSection& lock;

    juce::String findValue (const juce::String& id, bool anyTypeCase, const juce::String& absentText) const;
};
} // namespace t618::core
