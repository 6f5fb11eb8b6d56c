/*
 * Keeps the window's layout, meter mode, size and version stamp as children of the parameter state
 * tree, so they travel with the session. Lookups go through findValue and entry writes through
 * setEntry, both under the session's state lock, with layout and meter mode encoded on the way in
 * and decoded on the way out. The tree's own width property is separate from the width entry, and
 * read() takes the entry.
 */
#include "core/SessionWindowState.h"

#include "model/Identifiers.h"

namespace t618::core
{
SessionWindowState::SessionWindowState (juce::AudioProcessorValueTreeState& p, juce::CriticalSection& l)
    : parameters (p), lock (l)
{
}

WindowState SessionWindowState::read() const
{
    // Held across the four lookups so the layout and size come from one moment; findValue takes
    // the lock again, which a juce::CriticalSection allows on the same thread.
    const juce::ScopedLock sl (lock);
    WindowState state;
    state.layout = decodeLayout (getEntryText (ids::plotterBtn));
    state.meterMode = decodeMeterMode (getEntryText (ids::ioMeterModeBtn));
    const auto width = getEntryText (ids::wWidth), height = getEntryText (ids::wHeight);
    // An absent entry reads as the text "-1", so its size comes out as -1, not 0.
    state.width = width.getIntValue();
    state.height = height.getIntValue();
    state.aspect = decodeAspect (width, height);
    return state;
}

void SessionWindowState::setLayout (WindowLayout layout)
{
    setEntry (ids::plotterBtn, encodeLayout (layout));
}

void SessionWindowState::setMeterMode (MeterMode mode)
{
    setEntry (ids::ioMeterModeBtn, encodeMeterMode (mode));
}

void SessionWindowState::setWidth (int width)
{
    setEntry (ids::wWidth, width);
}

void SessionWindowState::setHeight (int height)
{
    setEntry (ids::wHeight, height);
}

void SessionWindowState::stampVersion()
{
    setEntry (ids::version, ids::kVersionText);
}

void SessionWindowState::setTreeWidth (int width)
{
    const juce::ScopedLock sl (lock);
    parameters.state.setProperty (ids::wWidth, width, nullptr);
}

void SessionWindowState::setSizeEntries (int treeWidth, int width, int height)
{
    // The setters lock again inside this; without the outer lock another thread could read the new
    // width with the old height.
    const juce::ScopedLock sl (lock);
    setTreeWidth (treeWidth);
    setWidth (width);
    setHeight (height);
}

juce::StringArray SessionWindowState::applyPresetExtras (const PresetData& record, const ExtraSpec* firstRow,
                                                         const ExtraSpec* endRow)
{
    juce::StringArray written;
    // The range is half-open, and an extra the record lacks leaves the session's entry as it was.
    for (const auto* spec = firstRow; spec != endRow; ++spec)
        if (spec->appliedOnLoad)
            if (const auto it = record.extras.find (spec->id); it != record.extras.end())
            {
                // Every extra applied so far is a stored code.
                setEntry (spec->id, it->second.getIntValue());
                written.add (spec->id);
            }
    return written;
}

bool SessionWindowState::isEmpty() const
{
    const juce::ScopedLock sl (lock);
    // A width in either place or a version is enough; a height alone still counts as empty.
    return ! parameters.state.hasProperty (ids::wWidth) && getStoredText (ids::wWidth).isEmpty()
           && getStoredText (ids::version).isEmpty();
}

juce::String SessionWindowState::getStoredText (const juce::String& id) const
{
    return findValue (id, false, {});
}

juce::String SessionWindowState::getEntryText (const juce::String& id) const
{
    return findValue (id, true, "-1");
}

juce::String SessionWindowState::findValue (const juce::String& id, bool anyTypeCase,
                                            const juce::String& absentText) const
{
    // A restored chunk may spell the type in any case: the window's reads take any,
    // a preset capture only the type this plug-in writes.
    const juce::ScopedLock sl (lock);
    for (const auto& c : parameters.state)
    {
        const auto type = c.getType().toString();
        const bool typeMatches = anyTypeCase ? type.equalsIgnoreCase (ids::extraType) : type == ids::extraType;
        if (typeMatches && c.getProperty ("id").toString().equalsIgnoreCase (id))
            return c.getProperty ("value").toString();
    }
    return absentText;
}

void SessionWindowState::setEntry (const juce::String& id, const juce::var& value)
{
    const juce::ScopedLock sl (lock);
    bool found = false;
    // A ValueTree copy refers to the same node, so this writes into the session. The loop runs on
    // past the first match, so duplicates agree whichever one a reader finds.
    for (auto c : parameters.state)
        if (c.getType().toString().equalsIgnoreCase (ids::extraType)
            && c.getProperty ("id").toString().equalsIgnoreCase (id))
        {
            c.setProperty ("value", value, nullptr);
            found = true;
        }
    if (found)
        return;
    juce::ValueTree child { juce::Identifier (ids::extraType) };
    child.setProperty ("id", id, nullptr);
    child.setProperty ("value", value, nullptr);
    // Appended with both properties set, so a listener to the tree never meets a half-filled
    // entry.
    parameters.state.appendChild (child, nullptr);
}
} // namespace t618::core
