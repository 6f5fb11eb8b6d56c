#include "bank/SettingsFile.h"

#include "bank/AtomicReplace.h"
#include "bank/BankPaths.h"
#include "bank/KeptSettings.h"
#include "bank/LinkTarget.h"
#include "bank/PendingSettings.h"
#include "bank/PluginThreadMark.h"
#include "bank/SettingsFileLock.h"
#include "bank/SettingsFileRead.h"
#include "bank/UnreadableSettings.h"

#include <juce_events/juce_events.h>

#include <map>
#include <mutex>
#include <string>

namespace t618::bank
{
namespace
{
// A thread the plug-in does not own waits this long for another writer before it
// defers a write: a writer holds the lock for a few milliseconds, so only a stalled
// one is waited out.
constexpr int boundedWaitMs = 500;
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

/** The message thread and the host's threads wait a bounded time, the plug-in's own
    threads as long as it takes. While earlier writes wait for a stalled writer, a
    bounded thread only looks whether the lock is free again. */
int waitForThisThread()
{
    if (PluginThreadMark::isMarked())
        return SettingsFileLock::waitForever;
    return pendingSettings().isEmpty() ? boundedWaitMs : retryWaitMs;
}

/** The file's keys as stored, and whether it could be read. */
SettingsFileContent loadSettings()
{
    return readSettingsFileAt (settingsFile());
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

/** A settings file that is a link (a dotfile, a file in a synced folder) is written
    through it: the link stays, its target gets the bytes. */
juce::File writtenSettingsFile()
{
    return followLinksForWriting (settingsFile());
}

bool saveSettings (const juce::StringPairArray& properties)
{
    if (ensureFolderExists (settingsFile().getParentDirectory()).failed())
        return false;
    const auto bytes = settingsXml (properties);
    // A file the reader would refuse is not written.
    if ((juce::int64) bytes.getSize() > kMaxSettingsFileBytes)
        return false;
    return replaceFileAtomically (writtenSettingsFile(), bytes.getData(), bytes.getSize());
}

/** This process's values that wait for the lock, kept beside the file as well (or no
    longer, once written), so that they outlive a host that quits first. */
void keepPendingBeside()
{
    static std::mutex lock; // one snapshot written at a time, the latest last
    const std::lock_guard<std::mutex> guard (lock);
    const auto values = pendingSettings().peekKeptForm();
    if (values.size() > 0 && ensureFolderExists (settingsFile().getParentDirectory()).failed())
        return;
    keepSettingsBeside (settingsFile(), values.size() > 0 ? settingsXml (values) : juce::MemoryBlock());
}

/** The replays of the steps other processes keep, by kind. */
class KeptStepReplays
{
public:
    void add (const juce::String& kind, KeptStepReplay replay)
    {
        const std::lock_guard<std::mutex> guard (lock);
        replays[kind] = std::move (replay);
    }

    bool knows (const juce::String& kind)
    {
        const std::lock_guard<std::mutex> guard (lock);
        return replays.count (kind) > 0;
    }

    void make (juce::PropertySet& settings, const KeptStep& step)
    {
        KeptStepReplay replay;
        {
            const std::lock_guard<std::mutex> guard (lock);
            if (const auto found = replays.find (step.kind); found != replays.end())
                replay = found->second;
        }
        if (replay)
            replay (settings, step.detail, step.value);
    }

private:
    std::mutex lock;
    std::map<juce::String, KeptStepReplay> replays;
};

KeptStepReplays& keptStepReplays()
{
    static KeptStepReplays replays;
    return replays;
}

/** Under the lock: the kept steps' and then step's preparations, the file as stored
    (one the reader refuses set aside first, so that nothing the user had is lost),
    with what other processes kept beside it, the pending values, the kept edits and
    then step's edit applied, saved when
    anything changed. False when nothing could be written. */
bool rewriteUnderLock (const SettingsStep& step)
{
    const auto written = writtenSettingsFile();
    removeReplacementLeftovers (settingsFile());
    if (written != settingsFile())
        removeReplacementLeftovers (written);

    const auto waiting = pendingSettings().take();
    for (const auto& kept : waiting.steps)
        if (kept.prepare)
            kept.prepare();
    if (step.prepare)
        step.prepare();

    const auto stored = loadSettings();
    if (stored.state == SettingsFileState::failed)
        return false;
    if (stored.state == SettingsFileState::unreadable && setAsideUnreadableSettings (settingsFile()) == juce::File())
        return false;

    // What other processes kept beside the file comes first: it is older than this
    // write.
    const auto claimed =
        claimKeptSettings (settingsFile(), [] (const juce::String& kind) { return keptStepReplays().knows (kind); });
    juce::PropertySet settings (false);
    settings.getAllProperties() = stored.values;
    for (int i = 0; i < claimed.values.size(); ++i)
        settings.setValue (claimed.values.getAllKeys()[i], claimed.values.getAllValues()[i]);
    for (const auto& kept : claimed.steps)
        keptStepReplays().make (settings, kept);
    for (int i = 0; i < waiting.values.size(); ++i)
        settings.setValue (waiting.values.getAllKeys()[i], waiting.values.getAllValues()[i]);
    for (const auto& kept : waiting.steps)
        if (kept.edit)
            kept.edit (settings);
    if (step.edit)
        step.edit (settings);

    if (settings.getAllProperties() != stored.values && ! saveSettings (settings.getAllProperties()))
        return false;
    removeClaimedSettings (claimed);
    return true;
}

/** Takes the lock, waiting at most waitMs, and makes step with what is pending. */
SettingsWrite writeWithPending (const SettingsStep& step, int waitMs)
{
    const SettingsFileLock lock (lockFile(), waitMs);
    switch (lock.getState())
    {
        case SettingsFileLock::State::held:
        {
            const bool saved = rewriteUnderLock (step);
            keepPendingBeside(); // under the lock: no writer merges what is written already
            return saved ? SettingsWrite::saved : SettingsWrite::notSaved;
        }
        case SettingsFileLock::State::busy: keepPendingBeside(); return SettingsWrite::deferred;
        case SettingsFileLock::State::unavailable: break;
    }
    pendingSettings().take(); // nothing could write them
    keepPendingBeside();
    return SettingsWrite::notSaved;
}

SettingsWrite writePending (int waitMs)
{
    return pendingSettings().isEmpty() ? SettingsWrite::saved : writeWithPending ({}, waitMs);
}

/** Retries the deferred writes on the message thread until they are made; at the
    framework's shutdown it tries once more, waiting a little longer. Scheduled from
    any thread. */
class SettingsRetry : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    static void schedule()
    {
        const std::lock_guard<std::mutex> guard (instanceLock);
        if (instance == nullptr)
            instance = new SettingsRetry();
        instance->startTimer (retryPeriodMs);
    }

    ~SettingsRetry() override
    {
        stopTimer();
        {
            const std::lock_guard<std::mutex> guard (instanceLock);
            instance = nullptr;
        }
        writePending (shutdownWaitMs);
    }

private:
    SettingsRetry() = default;

    void timerCallback() override
    {
        if (writePending (retryWaitMs) != SettingsWrite::deferred)
            stopTimer();
    }

    static inline std::mutex instanceLock;
    static inline SettingsRetry* instance = nullptr;
};

/** A write that could not wait is kept and left to the retry. */
SettingsWrite deferIfBusy (SettingsWrite result)
{
    if (result == SettingsWrite::deferred)
        SettingsRetry::schedule();
    return result;
}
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
    return loadSettings().values;
}

bool updateSettingsFile (const std::function<void (juce::PropertySet&)>& edit)
{
    const SettingsFileLock lock (lockFile(), waitForThisThread());
    if (! lock.isHeld())
        return false;
    const bool saved = rewriteUnderLock ({ {}, edit, {} });
    keepPendingBeside();
    return saved;
}

SettingsWrite updateSettingsFileOrRetry (const juce::String& name, const SettingsStep& step)
{
    const auto wait = waitForThisThread();
    const auto result = writeWithPending (step, wait);
    if (result == SettingsWrite::deferred)
    {
        pendingSettings().addStep (name, step);
        if (step.kept)
            keepPendingBeside();
    }
    return deferIfBusy (result);
}

SettingsWrite storeSetting (const juce::String& key, const juce::var& value)
{
    const auto wait = waitForThisThread();
    pendingSettings().addValue (key, value.toString());
    return deferIfBusy (writePending (wait));
}

SettingsWrite writeKeptSettings()
{
    if (! hasKeptSettings (settingsFile()))
        return SettingsWrite::saved;
    return updateSettingsFileOrRetry ("kept settings", {});
}

void resumeDeferredWrites()
{
    if (! pendingSettings().isEmpty())
        SettingsRetry::schedule();
}

void registerKeptStepReplay (const juce::String& kind, KeptStepReplay replay)
{
    keptStepReplays().add (kind, std::move (replay));
}

void resetPendingSettingsForTests()
{
    pendingSettings().clear();
    keepPendingBeside();
}
} // namespace t618::bank
