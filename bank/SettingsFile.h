#pragma once

#include "bank/KeptSettings.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

namespace t618::bank
{
/** The options of the per-user settings file: "T618 Solenne_Globals.settings" in
    ~/.config/Norvale Circuits/T618 Solenne/Settings, XML, 200 ms save delay. The file
    is read and written only through the functions below, in the framework's XML
    properties format: read without blocking (readSettingsFileAt), written under the
    lock that keeps writers apart. */
juce::PropertiesFile::Options makeGlobalSettingsOptions();

/** Reads one key of the settings file (empty text when the file or key is missing). */
juce::String readSetting (const juce::String& key);

/** Every key of the settings file as stored (empty when the file is missing or cannot
    be read). Reads need no lock: a writer replaces the whole file in one step. */
juce::StringPairArray readAllSettings();

/** How a write of the settings file went. */
enum class SettingsWrite
{
    saved,    // in the file (or it held that already)
    deferred, // the file was busy: kept, and written by a retry on the message thread
    notSaved  // could not be written (the folder or file is not writable, the disk is full)
};

/** A change of the settings file made under its lock: prepare runs before the file is
    read (it may put files into the settings folder), then edit changes the keys. A
    step with a kept form is kept beside the file while it is deferred, as values are,
    so that another process makes it when this one quits first. */
struct SettingsStep
{
    std::function<void()> prepare;
    std::function<void (juce::PropertySet&)> edit;
    std::optional<KeptStep> kept;
};

/** How a kept step of kind is made in another process: changes the keys as the step
    would have. */
using KeptStepReplay =
    std::function<void (juce::PropertySet& settings, const juce::String& detail, const juce::String& value)>;

/** Registers the replay of kind, once per process, before any write; a kept file
    holding a kind not registered is left for a process that knows it. */
void registerKeptStepReplay (const juce::String& kind, KeptStepReplay replay);

/** Every writer below reads the settings file, changes it and saves it, all under the
    settings lock (SettingsFileLock), so two instances, in this process or another,
    never revert each other's keys. A settings file the reader refuses is set aside
    first (setAsideUnreadableSettings), never written over. Writes that were deferred
    are made first: those another process kept beside the file (KeptSettings), then
    this process's own. A settings file that is a symbolic link is written through it
    (followLinksForWriting): the link stays.

    Only a thread the plug-in made itself (PluginThreadMark) waits for the lock as long
    as it takes. Every other thread, the message thread and the host's threads alike,
    waits at most half a second (a few milliseconds while earlier writes are deferred)
    and then gives up or defers, as each function says. */

/** Makes edit. True when the file was saved or needed no change, false when the write
    could not be made (not writable, or the lock kept by another writer past this
    thread's wait): nothing was changed then. */
bool updateSettingsFile (const std::function<void (juce::PropertySet&)>& edit);

/** Makes step; when another writer keeps the lock past this thread's wait, step is kept
    under name (a later step of the same name replaces it) and made by a retry on the
    message thread a little later, and the answer is deferred. Step's functions must
    own what they use: they may run later, on another thread. */
SettingsWrite updateSettingsFileOrRetry (const juce::String& name, const SettingsStep& step);

/** Stores one key. When another writer keeps the lock past this thread's wait, the
    value is kept and written by the retry (a later value of the same key replaces it),
    and the answer is deferred; what is still waiting when the framework shuts down
    gets one more try. Until it is written it is kept beside the file as well
    (KeptSettings), so that the next writer or the next start writes it when this
    process quits first. */
SettingsWrite storeSetting (const juce::String& key, const juce::var& value);

/** Makes what other processes kept beside the settings file because it was busy (a
    host that quit before the file was free) part of the file, as every write does;
    deferred as any write when the file is busy. Run by the first processor of a
    process. */
SettingsWrite writeKeptSettings();

/** Starts the retry again for writes still deferred. The framework's shutdown ends the
    retry after one last try, and a host that lets every instance go keeps the module
    loaded (a scan, the last track removed): the next instance takes the writes up.
    Run by every processor. */
void resumeDeferredWrites();

/** Test hook: nothing deferred, as in a fresh process. */
void resetPendingSettingsForTests();
} // namespace t618::bank
