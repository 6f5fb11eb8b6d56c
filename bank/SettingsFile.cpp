#include "bank/SettingsFile.h"

#include "bank/BankPaths.h"

#include <unistd.h>

namespace t618::bank
{
namespace
{
juce::InterProcessLock& processLock();

// One lock object per process, named per user (its file lies in the shared temp
// folder). The framework's inter-process lock counts entries from the same process
// instead of blocking them, so threads of this process are kept apart by the
// critical section in front of it.
juce::InterProcessLock& processLock()
{
    static juce::InterProcessLock lock ("T618 Solenne settings " + juce::String ((int) getuid()));
    return lock;
}

juce::CriticalSection& threadLock()
{
    static juce::CriticalSection lock;
    return lock;
}

/** Holds both locks; a process that keeps the file lock for more than two seconds is
    waited for no longer, so a stuck instance never hangs another host. */
struct SettingsLock
{
    SettingsLock() : entered (processLock().enter (2000)) {}
    ~SettingsLock()
    {
        if (entered)
            processLock().exit();
    }

    /** The file's options; without the file lock when it could not be had, so the
        file's own load and save do not wait for it without end either. */
    juce::PropertiesFile::Options options() const
    {
        auto o = makeGlobalSettingsOptions();
        if (! entered)
            o.processLock = nullptr;
        return o;
    }

    const juce::ScopedLock threads { threadLock() };
    const bool entered;
};
} // namespace

juce::PropertiesFile::Options makeGlobalSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = juce::String ("T618 Solenne") + "_Globals";
    options.filenameSuffix = "settings";
    options.folderName = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile (kMakerFolderName)
                             .getChildFile ("T618 Solenne")
                             .getChildFile ("Settings")
                             .getFullPathName();
    options.millisecondsBeforeSaving = 200;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = &processLock();
    return options;
}

juce::String readSetting (const juce::String& key)
{
    const SettingsLock lock;
    juce::PropertiesFile file (lock.options());
    return file.getValue (key);
}

bool updateSettingsFile (const std::function<void (juce::PropertiesFile&)>& edit)
{
    const SettingsLock lock;
    juce::PropertiesFile file (lock.options());
    edit (file);
    return file.saveIfNeeded();
}
} // namespace t618::bank
