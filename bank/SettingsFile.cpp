#include "bank/SettingsFile.h"

#include "bank/AtomicReplace.h"
#include "bank/BankPaths.h"
#include "bank/SettingsFileLock.h"

#include <juce_events/juce_events.h>

#include <mutex>
#include <string>

namespace t618::bank
{
namespace
{
// The message thread waits this long for another writer before it defers a write: a
// writer holds the lock for a few milliseconds, so only a stalled one is waited out.
constexpr int messageThreadWaitMs = 500;
constexpr int retryPeriodMs = 250;
constexpr int retryWaitMs = 20;
constexpr int shutdownWaitMs = 2000;

juce::File settingsFile()
{
    return makeGlobalSettingsOptions().getDefaultFile();
}

juce::File lockFile()
{
    const auto file = settingsFile();
    return file.getSiblingFile ("." + file.getFileNameWithoutExtension() + ".lock");
}

bool onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

int waitForThisThread()
{
    return onMessageThread() ? messageThreadWaitMs : SettingsFileLock::waitForever;
}

/** The file's keys as the framework reads them. */
juce::StringPairArray loadSettings()
{
    auto options = makeGlobalSettingsOptions();
    options.doNotSave = true; // read only: its own save never runs
    juce::PropertiesFile file (options);
    return file.getAllProperties();
}

/** Collects what the framework's XML writer writes, byte by byte for the most part,
    at the cost of an append: a MemoryOutputStream's checks and copy per byte were a
    quarter of saving a list of 20,000 stars. */
class XmlBytes : public juce::OutputStream
{
public:
    explicit XmlBytes (size_t expected) { bytes.reserve (expected); }

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return (juce::int64) bytes.size(); }
    bool writeByte (char byte) override
    {
        bytes.push_back (byte);
        return true;
    }
    bool write (const void* data, size_t size) override
    {
        bytes.append (static_cast<const char*> (data), size);
        return true;
    }

    juce::MemoryBlock take() const { return { bytes.data(), bytes.size() }; }

private:
    std::string bytes;
};

/** The file's bytes in the framework's XML storage, every value as text. (The
    framework stores a value its XML parser accepts as a child element instead, and
    reads back only that element: a list that begins with something like "<a/>" would
    lose everything after it. Its reader takes text values as they are, and still
    reads files written with child elements.) */
juce::MemoryBlock settingsXml (const juce::StringPairArray& properties)
{
    juce::XmlElement doc ("PROPERTIES");
    size_t expected = 256;
    for (int i = 0; i < properties.size(); ++i)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", properties.getAllKeys()[i]);
        e->setAttribute ("val", properties.getAllValues()[i]);
        expected += 64 + properties.getAllKeys()[i].getNumBytesAsUTF8()
                    + properties.getAllValues()[i].getNumBytesAsUTF8() * 5 / 4;
    }

    XmlBytes out (expected);
    doc.writeTo (out, {});
    return out.take();
}

bool saveSettings (const juce::StringPairArray& properties)
{
    const auto file = settingsFile();
    if (ensureFolderExists (file.getParentDirectory()).failed())
        return false;
    const auto bytes = settingsXml (properties);
    return replaceFileAtomically (file, bytes.getData(), bytes.getSize());
}

/** Values storeSetting could not write yet, by key (the latest of each). */
struct PendingSettings
{
    std::mutex lock;
    juce::StringPairArray values { false };

    void add (const juce::String& key, const juce::String& value)
    {
        const std::lock_guard<std::mutex> guard (lock);
        values.set (key, value);
    }

    juce::StringPairArray take()
    {
        const std::lock_guard<std::mutex> guard (lock);
        auto taken = values;
        values.clear();
        return taken;
    }

    bool isEmpty()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return values.size() == 0;
    }
};

PendingSettings& pending()
{
    static PendingSettings settings;
    return settings;
}

/** Under the lock: the file as stored, with the pending values and then edit applied,
    saved when anything changed. */
bool rewriteUnderLock (const std::function<void (juce::PropertySet&)>& edit)
{
    removeReplacementLeftovers (settingsFile());

    const auto stored = loadSettings();
    juce::PropertySet settings (false);
    settings.getAllProperties() = stored;

    const auto waiting = pending().take();
    for (int i = 0; i < waiting.size(); ++i)
        settings.setValue (waiting.getAllKeys()[i], waiting.getAllValues()[i]);
    if (edit)
        edit (settings);

    return settings.getAllProperties() == stored || saveSettings (settings.getAllProperties());
}

SettingsWrite writePending (int waitMs)
{
    if (pending().isEmpty())
        return SettingsWrite::saved;

    const SettingsFileLock lock (lockFile(), waitMs);
    switch (lock.getState())
    {
        case SettingsFileLock::State::held:
            return rewriteUnderLock ({}) ? SettingsWrite::saved : SettingsWrite::notSaved;
        case SettingsFileLock::State::busy: return SettingsWrite::deferred;
        case SettingsFileLock::State::unavailable: break;
    }
    pending().take(); // nothing could write them
    return SettingsWrite::notSaved;
}

/** Retries the deferred writes on the message thread until they are made; at the
    framework's shutdown it tries once more, waiting a little longer. */
class SettingsRetry : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    static void schedule()
    {
        if (instance == nullptr)
            instance = new SettingsRetry();
        instance->startTimer (retryPeriodMs);
    }

    ~SettingsRetry() override
    {
        stopTimer();
        instance = nullptr;
        writePending (shutdownWaitMs);
    }

private:
    SettingsRetry() = default;

    void timerCallback() override
    {
        if (writePending (retryWaitMs) != SettingsWrite::deferred)
            stopTimer();
    }

    static inline SettingsRetry* instance = nullptr;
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
    return options;
}

juce::String readSetting (const juce::String& key)
{
    return readAllSettings()[key];
}

juce::StringPairArray readAllSettings()
{
    return loadSettings();
}

bool updateSettingsFile (const std::function<void (juce::PropertySet&)>& edit)
{
    const SettingsFileLock lock (lockFile(), waitForThisThread());
    return lock.isHeld() && rewriteUnderLock (edit);
}

SettingsWrite storeSetting (const juce::String& key, const juce::var& value)
{
    // While earlier values wait for a stalled writer, the message thread only looks
    // whether the lock is free again rather than waiting for it once more.
    const bool othersWaiting = ! pending().isEmpty();
    pending().add (key, value.toString());
    const auto wait = waitForThisThread();
    const auto result = writePending (othersWaiting && wait != SettingsFileLock::waitForever ? retryWaitMs : wait);
    if (result == SettingsWrite::deferred)
        SettingsRetry::schedule();
    return result;
}
} // namespace t618::bank
