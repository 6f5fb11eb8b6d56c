// The per-user settings file shared by every instance in every host process: writers
// in several processes at once lose no key, a writer stalled while it holds the lock
// is waited for by the plug-in's own threads only (a write the message thread or a
// host's thread cannot wait for is made later, never dropped), a writer killed or
// failing in the middle of a write leaves the file whole and no temporary, a file the
// reader refuses (or anything else in its place) is set aside rather than written
// over, and nothing waits for a lock any other user could hold.
//
// The tests that need other processes run this binary again as children (the role
// in T618_SETTINGS_ROLE, the same HOME). Built with ThreadSanitizer the thread side
// of the lock, the writes left to the retry and the host's threads show race-free,
// and with AddressSanitizer (-fsanitize=address) the reader shows clean; CI does not
// run those builds, by hand:
//
//   cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT618_BUILD_BENCHMARKS=OFF
//         -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
//   setarch -R cmake --build build-tsan --target t618_tests_bank -j3
//   setarch -R build-tsan/tests/t618_tests_bank --gtest_filter='*SettingsFile*:Favourites*'

#include "bank/SettingsFile.h"

#include "bank/BankPaths.h"
#include "bank/Favourites.h"
#include "bank/PluginThreadMark.h"
#include "bank/SettingsFileLock.h"
#include "bank/UnreadableSettings.h"
#include "common/FreshProcessPart.h"
#include "common/MessagePump.h"
#include "common/SettingsFixtures.h"
#include "common/TestNames.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace t618::bank;

namespace
{
constexpr const char* roleVariable = "T618_SETTINGS_ROLE";

juce::String childRole()
{
    const char* role = std::getenv (roleVariable);
    return role != nullptr ? juce::String (role) : juce::String();
}

juce::File settingsFolder()
{
    return juce::File (makeGlobalSettingsOptions().folderName);
}

using t618test::settingsFile;

/** A marker a child makes to say it has reached the point the parent waits for. */
juce::File marker (const juce::String& name)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("marker-" + name);
}

void waitForMarker (const juce::String& name)
{
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (! marker (name).exists() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (2);
    ASSERT_TRUE (marker (name).exists()) << "the child never got there: " << name;
}

/** Starts from no settings file at all (the HOME is shared by the tests of a process). */
void startWithoutSettings()
{
    settingsFolder().deleteRecursively();
}

/** This test binary again, running only the named test of this suite as a child in
    the same HOME, playing role. */
std::unique_ptr<juce::ChildProcess> startChild (const juce::String& test, const juce::String& role,
                                                const juce::StringArray& variables = {})
{
    juce::StringArray command { "/usr/bin/env", "T618_TEST_KEEP_ENV=1", juce::String (roleVariable) + "=" + role };
    command.addArray (variables);
    command.add (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());
    command.add ("--gtest_filter=SettingsFile." + test);

    auto child = std::make_unique<juce::ChildProcess>();
    EXPECT_TRUE (child->start (command));
    return child;
}

/** Waits for a child and fails the test when the child's own test failed. */
void expectChildPassed (juce::ChildProcess& child)
{
    const auto output = child.readAllProcessOutput();
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}

/** Runs the message loop until the file holds every key, or for at most ms. */
void pumpUntilStored (const juce::StringArray& keys, int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    auto allStored = [&keys]
    {
        const auto stored = readAllSettings();
        for (const auto& key : keys)
            if (! stored.containsKey (key))
                return false;
        return true;
    };
    while (! allStored() && juce::Time::getMillisecondCounter() < end)
        t618test::pumpMessages (20);
}

/** Names in the settings folder other than the file and its lock file. */
juce::StringArray strayFiles()
{
    juce::StringArray names;
    for (const auto& file : settingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        if (file != settingsFile() && ! file.getFileName().endsWith (".lock"))
            names.add (file.getFileName());
    return names;
}

/** Where the settings file goes when it cannot be read: the first of the day, then the second. */
juce::File setAsideFile (int number = 1)
{
    const auto date = juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
    return settingsFolder().getChildFile ("T618 Solenne_Globals.unreadable-" + date
                                          + (number > 1 ? "-" + juce::String (number) : juce::String()) + ".settings");
}

constexpr int writerProcesses = 4, keysPerWriter = 300;

juce::String writerKey (int writer, int index)
{
    return "w" + juce::String (writer) + "_" + juce::String (index);
}
} // namespace

// Each child writes half its keys from its message thread and half from a thread of
// the plug-in's own at the same moment, all children starting together.
TEST (SettingsFile, FourProcessesWritingAtOnceLoseNoKey)
{
    if (childRole() == "writer")
    {
        const int writer = juce::String (std::getenv ("T618_WRITER")).getIntValue();
        const auto start = juce::String (std::getenv ("T618_START")).getLargeIntValue();
        while (juce::Time::currentTimeMillis() < start)
            juce::Thread::sleep (1);

        std::thread other (
            [writer]
            {
                const PluginThreadMark ours;
                for (int i = 1; i < keysPerWriter; i += 2)
                {
                    const auto key = writerKey (writer, i);
                    EXPECT_TRUE (updateSettingsFile ([&key] (juce::PropertySet& s) { s.setValue (key, "x"); }));
                }
            });
        juce::StringArray mine;
        for (int i = 0; i < keysPerWriter; i += 2)
        {
            mine.add (writerKey (writer, i));
            EXPECT_NE (storeSetting (mine[mine.size() - 1], "x"), SettingsWrite::notSaved);
        }
        other.join();
        pumpUntilStored (mine, 60000); // deferred writes land from the retry
        return;
    }

    startWithoutSettings();
    ASSERT_EQ (storeSetting ("before", "kept"), SettingsWrite::saved);

    const auto start = juce::Time::currentTimeMillis() + 1000;
    std::vector<std::unique_ptr<juce::ChildProcess>> writers;
    for (int w = 0; w < writerProcesses; ++w)
        writers.push_back (startChild ("FourProcessesWritingAtOnceLoseNoKey", "writer",
                                       { "T618_WRITER=" + juce::String (w), "T618_START=" + juce::String (start) }));
    for (auto& w : writers)
        expectChildPassed (*w);

    const auto stored = readAllSettings();
    int lost = 0;
    for (int w = 0; w < writerProcesses; ++w)
        for (int i = 0; i < keysPerWriter; ++i)
            lost += stored.containsKey (writerKey (w, i)) ? 0 : 1;
    EXPECT_EQ (lost, 0) << "keys lost of " << writerProcesses * keysPerWriter;
    EXPECT_EQ (stored["before"], "kept");
    EXPECT_TRUE (strayFiles().isEmpty()) << strayFiles().joinIntoString (", ");
}

// A child keeps the lock for 3 s. The message thread does not wait that long: its
// setting and its favourite star are written later by the retry (the star shows at
// once, and the click says it will be made); a thread of the plug-in's own waits and
// writes.
TEST (SettingsFile, AStalledHolderIsWaitedForAndNoWriteIsLost)
{
    if (childRole() == "holder")
    {
        EXPECT_TRUE (updateSettingsFile (
            [] (juce::PropertySet& s)
            {
                marker ("holding").create();
                juce::Thread::sleep (3000);
                s.setValue ("child_key", "c");
            }));
        return;
    }

    startWithoutSettings();
    marker ("holding").deleteFile();
    ASSERT_TRUE (writeFavourites ({ "Lead.T618Preset" }));

    auto holder = startChild ("AStalledHolderIsWaitedForAndNoWriteIsLost", "holder");
    waitForMarker ("holding");

    bool otherThreadSaved = false;
    std::thread other (
        [&otherThreadSaved]
        {
            const PluginThreadMark ours;
            otherThreadSaved = updateSettingsFile ([] (juce::PropertySet& s) { s.setValue ("thread_key", "t"); });
        });

    EXPECT_EQ (storeSetting ("parent_key", "p"), SettingsWrite::deferred);

    juce::String error, notice;
    EXPECT_TRUE (toggleFavourite (getBankRoot().getChildFile ("New.T618Preset"), error, notice));
    EXPECT_EQ (error, "");
    EXPECT_EQ (notice, getFavouritesBusyText (true));

    other.join();
    EXPECT_TRUE (otherThreadSaved);
    expectChildPassed (*holder);

    pumpUntilStored ({ "parent_key" }, 10000);
    const auto stored = readAllSettings();
    EXPECT_EQ (stored["parent_key"], "p");
    EXPECT_EQ (stored["thread_key"], "t");
    EXPECT_EQ (stored["child_key"], "c");
    EXPECT_EQ (parseStoredFavourites (stored[kFavouritesKey]),
               juce::StringArray ({ "Lead.T618Preset", "New.T618Preset" }))
        << "the star was made once the file was free";
}

// A child writes a large value over and over and is killed at moments spread over its
// writes. Each time the file is whole; at most one temporary (named the instant before
// its rename) may stay, and the next write clears it.
TEST (SettingsFile, AWriterKilledMidWriteLeavesAWholeFileAndNoTemporary)
{
    const auto big = juce::String::repeatedString ("x", 1 << 20);
    if (childRole() == "looper")
    {
        for (int i = 0;; ++i)
        {
            storeSetting ("big", big + juce::String (i));
            if (i == 0)
                marker ("looping").create();
        }
    }

    startWithoutSettings();
    constexpr int kills = 10;
    for (int k = 0; k < kills; ++k)
    {
        marker ("looping").deleteFile();
        auto looper = startChild ("AWriterKilledMidWriteLeavesAWholeFileAndNoTemporary", "looper");
        waitForMarker ("looping");
        juce::Thread::sleep (20 + 23 * k);
        looper->kill();
        looper->waitForProcessToFinish (10000);

        EXPECT_TRUE (readSetting ("big").startsWith (big)) << "kill " << k << ": the file is not whole";
        EXPECT_LE (strayFiles().size(), 1) << strayFiles().joinIntoString (", ");
    }

    EXPECT_EQ (storeSetting ("after", "1"), SettingsWrite::saved);
    EXPECT_TRUE (strayFiles().isEmpty()) << strayFiles().joinIntoString (", ");
    EXPECT_TRUE (readSetting ("big").startsWith (big));
}

// Another process holds a lock on the name the framework's inter-process lock would
// use in the shared temp folder (any user of the machine could). Settings and
// favourites never look at it: they take the lock file in the user's own settings
// folder, which only the user can open.
TEST (SettingsFile, ALockInTheSharedTempFolderDelaysNothing)
{
    const auto shared = "/var/tmp/T618 Solenne settings " + juce::String ((int) ::getuid());
    if (childRole() == "stranger")
    {
        const int fd = ::open (shared.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (fd >= 0)
            ::fcntl (fd, F_SETLK, &whole);
        marker ("stranger").create();
        juce::Thread::sleep (60000);
        return;
    }

    startWithoutSettings();
    marker ("stranger").deleteFile();
    auto stranger = startChild ("ALockInTheSharedTempFolderDelaysNothing", "stranger");
    waitForMarker ("stranger");

    const auto started = juce::Time::getMillisecondCounterHiRes();
    juce::String error;
    const auto preset = getBankRoot().getChildFile ("Star.T618Preset");
    EXPECT_TRUE (toggleFavourite (preset, error));
    EXPECT_FALSE (toggleFavourite (preset, error));
    EXPECT_TRUE (toggleFavourite (preset, error));
    EXPECT_EQ (storeSetting ("labels_on", 0), SettingsWrite::saved);
    // The shared lock kept each of these four waiting two seconds before: eight in
    // all. The bound tells a lock wait from none, with room for a slow machine.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 6000.0);
    stranger->kill();

    struct stat info;
    const auto lock = settingsFile().getSiblingFile ("." + settingsFile().getFileNameWithoutExtension() + ".lock");
    ASSERT_EQ (::stat (lock.getFullPathName().toRawUTF8(), &info), 0) << "the lock lives in the settings folder";
    EXPECT_EQ (info.st_mode & 0777, 0600u);
    EXPECT_EQ (info.st_uid, ::getuid());
}

// The file is the framework's XML properties file, byte for byte as it writes text
// values. A value that looks like XML is text as well: the framework would store it
// as a child element and read back that element alone, dropping what follows it.
TEST (SettingsFile, TheFileKeepsTheFrameworksFormat)
{
    startWithoutSettings();
    ASSERT_EQ (storeSetting ("iir_range", 12.5), SettingsWrite::saved);
    ASSERT_TRUE (
        updateSettingsFile ([] (juce::PropertySet& s) { s.setValue ("favourites", "A.T618Preset\nB/c.T618Preset"); }));

    juce::PropertiesFile framework (settingsFolder().getSiblingFile ("framework.settings"),
                                    makeGlobalSettingsOptions());
    framework.setValue ("iir_range", 12.5);
    framework.setValue ("favourites", "A.T618Preset\nB/c.T618Preset");
    ASSERT_TRUE (framework.save());

    EXPECT_EQ (settingsFile().loadFileAsString(), framework.getFile().loadFileAsString());
    framework.getFile().deleteFile();

    const juce::String xmlValue = "<list><item n=\"1\"/></list>\nand what follows";
    ASSERT_TRUE (updateSettingsFile ([&xmlValue] (juce::PropertySet& s) { s.setValue ("xml_value", xmlValue); }));
    EXPECT_TRUE (settingsFile().loadFileAsString().contains (
        "<VALUE name=\"xml_value\" val=\"&lt;list&gt;&lt;item n=&quot;1&quot;/&gt;&lt;/list&gt;&#10;and what "
        "follows\"/>"));
    EXPECT_EQ (readSetting ("xml_value"), xmlValue);
    EXPECT_EQ (juce::PropertiesFile (makeGlobalSettingsOptions()).getValue ("xml_value"), xmlValue)
        << "as the framework reads it";
}

// Keys are compared with case, as the framework's properties file with these options
// compares them: two keys that differ only in case are two keys, read and written.
TEST (SettingsFile, KeysThatDifferOnlyInCaseAreTwoKeys)
{
    startWithoutSettings();
    ASSERT_EQ (storeSetting ("Case", "upper"), SettingsWrite::saved);
    ASSERT_EQ (storeSetting ("case", "lower"), SettingsWrite::saved);
    EXPECT_EQ (readAllSettings().size(), 2);
    EXPECT_EQ (readSetting ("Case"), "upper");
    EXPECT_EQ (readSetting ("case"), "lower");
}

// A write the file system refuses is reported, on every thread.
TEST (SettingsFile, AWriteThatCannotBeMadeIsReported)
{
    const t618test::FreshProcessPart refused (
        "refused",
        []
        {
            ASSERT_TRUE (settingsFolder().setReadOnly (true, false));

            EXPECT_EQ (storeSetting ("refused", "1"), SettingsWrite::notSaved);
            EXPECT_FALSE (updateSettingsFile ([] (juce::PropertySet& s) { s.setValue ("refused", "2"); }));
            SettingsWrite fromThread = SettingsWrite::saved;
            std::thread other ([&fromThread] { fromThread = storeSetting ("refused", "3"); });
            other.join();
            EXPECT_EQ (fromThread, SettingsWrite::notSaved);

            settingsFolder().setReadOnly (false, false);
        },
        t618test::FreshProcessPart::Kind::unprivileged);

    startWithoutSettings();
    ASSERT_EQ (storeSetting ("kept", "1"), SettingsWrite::saved);
    settingsFolder().getChildFile ("." + settingsFile().getFileNameWithoutExtension() + ".lock").deleteFile();

    EXPECT_EQ (refused.run(), 0) << "the unprivileged part of the test failed";

    EXPECT_EQ (readSetting ("kept"), "1");
    EXPECT_EQ (readSetting ("refused"), "");
}

// A host's thread is not the plug-in's (in a VST 3 host on Linux it makes processors
// and builds editors without being the framework's message thread): while another
// process keeps the lock, nothing there waits for it. Its setting and the pruning of a
// missing favourite are made by the retry on the message thread once the lock is
// free; a write that cannot be deferred reports that it was not made.
TEST (SettingsFile, AHostThreadNeverWaitsForABusyFileAndTheRetryMakesItsWrites)
{
    startWithoutSettings();
    getBankRoot().createDirectory();
    for (const auto* name : { "A.T618Preset", "B.T618Preset" })
        getBankRoot().getChildFile (name).replaceWithText ("x");
    ASSERT_TRUE (writeFavourites ({ "A.T618Preset", "Gone.T618Preset", "B.T618Preset" }));

    t618test::HeldSettingsLock held;
    SettingsWrite stored = SettingsWrite::saved;
    bool updated = true;
    int pruned = -1;
    ASSERT_TRUE (t618test::endsWhileHeld (held,
                                          [&]
                                          {
                                              stored = storeSetting ("host_key", "h");
                                              updated = updateSettingsFile ([] (juce::PropertySet& s)
                                                                            { s.setValue ("edit_key", "e"); });
                                              pruned = pruneMissingFavourites (true);
                                          }))
        << "the host's thread waited for the lock";
    EXPECT_EQ (stored, SettingsWrite::deferred);
    EXPECT_FALSE (updated);
    EXPECT_EQ (pruned, 0);
    EXPECT_EQ (readFavourites().size(), 3) << "nothing written while the lock is held";

    held.release();
    pumpUntilStored ({ "host_key" }, 10000);
    EXPECT_EQ (readSetting ("host_key"), "h");
    EXPECT_EQ (readSetting ("edit_key"), "");
    EXPECT_EQ (readFavourites(), juce::StringArray ({ "A.T618Preset", "B.T618Preset" })) << "pruned by the retry";
}

// A settings file the parser refuses (here one unescaped "&") holds what the user set:
// it reads as no keys, and the first write keeps its bytes aside under a name that
// says so, never over an earlier one, and leaves one notice for the first window. A
// missing file is not unreadable.
struct SettingsWriter
{
    const char* name;
    bool (*write)();
};

class SettingsFileUnreadable : public ::testing::TestWithParam<SettingsWriter>
{
};

TEST_P (SettingsFileUnreadable, IsSetAsideBeforeTheFirstWrite)
{
    startWithoutSettings();
    ASSERT_TRUE (GetParam().write());
    EXPECT_TRUE (strayFiles().isEmpty()) << strayFiles().joinIntoString (", ");
    EXPECT_EQ (takeSettingsNotice(), "") << "a missing file is not unreadable";

    const juce::String unreadable = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                    "  <VALUE name=\"labels_on\" val=\"0\"/>\n"
                                    "  <VALUE name=\"note\" val=\"Salt & pepper\"/>\n</PROPERTIES>\n";
    for (int number = 1; number <= 2; ++number)
    {
        const auto bytes = unreadable + juce::String (number);
        ASSERT_TRUE (settingsFile().replaceWithData (bytes.toRawUTF8(), bytes.getNumBytesAsUTF8()));
        EXPECT_EQ (readAllSettings().size(), 0);

        ASSERT_TRUE (GetParam().write());
        EXPECT_EQ (setAsideFile (number).loadFileAsString(), bytes) << "set aside " << number;
        EXPECT_EQ (readSetting ("labels_on"), "") << "the write started from the defaults";
        EXPECT_EQ (takeSettingsNotice(),
                   "The settings file could not be read, so the settings start from their defaults; it was kept as \""
                       + setAsideFile (number).getFileName() + "\".");
        EXPECT_EQ (takeSettingsNotice(), "") << "told once";
    }
    EXPECT_EQ (setAsideFile (1).loadFileAsString(), unreadable + "1") << "the earlier one stays as it was";
}

const SettingsWriter settingsWriters[] = {
    { "storeSetting", [] { return storeSetting ("key", "v") == SettingsWrite::saved; } },
    { "updateSettingsFile",
      [] { return updateSettingsFile ([] (juce::PropertySet& s) { s.setValue ("key", "v"); }); } },
    { "writeFavourites", [] { return writeFavourites ({ "A.T618Preset" }); } },
};

std::string writerName (const ::testing::TestParamInfo<SettingsWriter>& writer)
{
    return writer.param.name;
}

INSTANTIATE_TEST_SUITE_P (Writers, SettingsFileUnreadable, ::testing::ValuesIn (settingsWriters), writerName);

// An empty settings file has nothing of the user's in it: it reads as a missing one,
// and the first write replaces it without setting anything aside or telling anyone.
TEST (SettingsFile, AnEmptyFileIsNoUnreadableOne)
{
    startWithoutSettings();
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (settingsFile().replaceWithData ("", 0));
    EXPECT_EQ (readAllSettings().size(), 0);

    EXPECT_EQ (storeSetting ("key", "v"), SettingsWrite::saved);
    EXPECT_EQ (readSetting ("key"), "v");
    EXPECT_FALSE (setAsideFile (1).exists());
    EXPECT_EQ (takeSettingsNotice(), "");
}

// Whatever else sits where the settings file belongs is not waited on, read without
// end or written over: it reads as no keys and the first write sets it aside as it is.
// (Read only in a child that a hang, a runaway read or write cannot take down with
// the run.)
class SettingsFileInItsPlace : public ::testing::TestWithParam<t618test::NotASettingsFile>
{
};

TEST_P (SettingsFileInItsPlace, ReadsAsNoKeysAndIsSetAsideByTheFirstWrite)
{
    const t618test::FreshProcessPart firstWrite (
        "firstWrite",
        []
        {
            EXPECT_EQ (readAllSettings().size(), 0);
            EXPECT_EQ (storeSetting ("after", "1"), SettingsWrite::saved);
            EXPECT_EQ (readSetting ("after"), "1");
        },
        t618test::FreshProcessPart::Kind::bounded);

    startWithoutSettings();
    ASSERT_TRUE (t618test::makeNotASettingsFile (GetParam(), settingsFile()));

    EXPECT_EQ (firstWrite.run(), 0);

    EXPECT_TRUE (t618test::isNotASettingsFile (GetParam(), setAsideFile())) << "set aside as it was";
}

INSTANTIATE_TEST_SUITE_P (Kinds, SettingsFileInItsPlace, ::testing::ValuesIn (t618test::allNotSettingsFiles),
                          t618test::PrintedName());

// A write that fails half way (here at the file size limit, as on a full disk) leaves
// the file as it was: the new bytes go to a file of their own, never over the old one.
TEST (SettingsFile, AWriteThatFailsHalfWayLeavesTheFileAsItWas)
{
    const t618test::FreshProcessPart bigWrite (
        "bigWrite",
        []
        {
            // Room for the old file's size, not for the new one.
            const auto size = (rlim_t) settingsFile().getSize();
            const rlimit limit { size, size };
            std::signal (SIGXFSZ, SIG_IGN);
            ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limit), 0);
            EXPECT_EQ (storeSetting ("big", juce::String::repeatedString ("x", 1 << 16)), SettingsWrite::notSaved);
        });

    startWithoutSettings();
    ASSERT_EQ (storeSetting ("kept", "1"), SettingsWrite::saved);
    const auto before = settingsFile().loadFileAsString();

    EXPECT_EQ (bigWrite.run(), 0);

    EXPECT_EQ (settingsFile().loadFileAsString(), before);
    EXPECT_TRUE (strayFiles().isEmpty()) << strayFiles().joinIntoString (", ");
}

// A setting changed or a star clicked while another process keeps the file busy is
// kept beside it, so that it outlives its process: a child defers it and quits at once
// (no retry, no shutdown, as a host that quits or is killed), and the next writer, or
// the next start, makes it. Nothing is left beside the file then.
struct KeptChange
{
    const char* name;
    void (*deferInChild)();
    void (*expectMade)();
};

const KeptChange keptChanges[] = {
    { "Setting", [] { EXPECT_EQ (storeSetting ("labels_on", "0"), SettingsWrite::deferred); },
      [] { EXPECT_EQ (readSetting ("labels_on"), "0") << "the setting of the process that quit"; } },
    { "Star",
      []
      {
          juce::String error, notice;
          EXPECT_TRUE (toggleFavourite (getBankRoot().getChildFile ("Pad.T618Preset"), error, notice));
          EXPECT_EQ (notice, getFavouritesBusyText (true));
      },
      []
      {
          EXPECT_EQ (parseStoredFavourites (readStoredFavourites()),
                     juce::StringArray ({ "Lead.T618Preset", "Pad.T618Preset" }))
              << "the star of the process that quit, the earlier one kept";
      } },
    { "Unstar",
      []
      {
          juce::String error, notice;
          EXPECT_FALSE (toggleFavourite (getBankRoot().getChildFile ("Lead.T618Preset"), error, notice));
          EXPECT_EQ (notice, getFavouritesBusyText (false));
      },
      [] { EXPECT_EQ (readStoredFavourites(), "") << "the star the process that quit took away"; } },
};

struct NextOne
{
    const char* name;
    SettingsWrite (*write)();
};

const NextOne nextOnes[] = {
    { "NextWriter", [] { return storeSetting ("after", "1"); } },
    { "NextStart", [] { return writeKeptSettings(); } },
};

class SettingsFileKept : public ::testing::TestWithParam<std::tuple<KeptChange, NextOne>>
{
};

TEST_P (SettingsFileKept, AChangeDeferredByAProcessThatQuitIsMadeByTheNextOne)
{
    const auto& [change, next] = GetParam();
    const t618test::FreshProcessPart deferring ("defer", change.deferInChild);
    startWithoutSettings();
    ASSERT_EQ (storeSetting ("before", "kept"), SettingsWrite::saved);
    ASSERT_TRUE (writeFavourites ({ "Lead.T618Preset" }));
    const auto before = readAllSettings();

    {
        t618test::HeldSettingsLock held;
        EXPECT_EQ (deferring.run(), 0);
    }
    EXPECT_EQ (readAllSettings(), before) << "nothing written while the lock was held";

    EXPECT_EQ (next.write(), SettingsWrite::saved);
    change.expectMade();
    EXPECT_EQ (readSetting ("before"), "kept");
    EXPECT_TRUE (strayFiles().isEmpty()) << strayFiles().joinIntoString (", ");
}

std::string keptCaseName (const ::testing::TestParamInfo<std::tuple<KeptChange, NextOne>>& info)
{
    return std::string (std::get<0> (info.param).name) + "_" + std::get<1> (info.param).name;
}

INSTANTIATE_TEST_SUITE_P (Next, SettingsFileKept,
                          ::testing::Combine (::testing::ValuesIn (keptChanges), ::testing::ValuesIn (nextOnes)),
                          keptCaseName);

// A kept file from a newer version may hold a kind of step this one cannot make: it
// stays as it is, for a process that can, and nothing of it is written half.
TEST (SettingsFile, AKeptFileWithAStepOfAnUnknownKindIsLeftAsItIs)
{
    startWithoutSettings();
    ASSERT_EQ (storeSetting ("before", "kept"), SettingsWrite::saved);
    const auto kept = settingsFolder().getChildFile (".T618 Solenne_Globals.kept-1-future");
    const juce::String content ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                                "<VALUE name=\"labels_on\" val=\"0\"/>"
                                "<VALUE name=\" step/future/x\" val=\"1\"/></PROPERTIES>");
    ASSERT_TRUE (kept.replaceWithText (content, false, false, "\n"));

    EXPECT_EQ (storeSetting ("after", "1"), SettingsWrite::saved);
    EXPECT_EQ (readSetting ("after"), "1");
    EXPECT_EQ (readSetting ("labels_on"), "");
    EXPECT_EQ (kept.loadFileAsString(), content);
    EXPECT_EQ (strayFiles(), juce::StringArray (kept.getFileName()));
    kept.deleteFile();
}

// A later value of the same key, set by a process that still runs, wins over the
// value a process that quit kept earlier; the running one's own kept file goes once
// it has written.
TEST (SettingsFile, AKeptValueNeverOverwritesALaterOne)
{
    const t618test::FreshProcessPart earlier (
        "earlier", [] { EXPECT_EQ (storeSetting ("iir_range", "8"), SettingsWrite::deferred); });
    startWithoutSettings();
    {
        t618test::HeldSettingsLock held;
        EXPECT_EQ (earlier.run(), 0);
        EXPECT_EQ (storeSetting ("iir_range", "12"), SettingsWrite::deferred);
    }
    pumpUntilStored ({ "iir_range" }, 10000);
    EXPECT_EQ (readSetting ("iir_range"), "12");
    EXPECT_TRUE (strayFiles().isEmpty()) << strayFiles().joinIntoString (", ");
}

// A settings file that is a symbolic link (a dotfile, a file in a synced folder) is
// written through it: the link stays a link and its target gets the keys; the
// temporary is made beside the target. A link into a folder that is not there now
// (an unmounted disk) is not replaced: the write fails.
struct LinkedSettings
{
    const char* name;
    const char* linkText; // relative to the settings folder's parent when not absolute
    bool targetExists;
    bool writes;
};

class SettingsFileLinked : public ::testing::TestWithParam<LinkedSettings>
{
};

juce::File dotfiles()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("dotfiles");
}

TEST_P (SettingsFileLinked, IsWrittenThroughTheLink)
{
    startWithoutSettings();
    dotfiles().deleteRecursively();
    ASSERT_TRUE (dotfiles().createDirectory().wasOk());
    ASSERT_TRUE (settingsFolder().createDirectory().wasOk());
    const auto target = dotfiles().getChildFile ("solenne.settings");
    if (GetParam().targetExists)
    {
        ASSERT_TRUE (target.replaceWithText ("<PROPERTIES><VALUE name=\"mine\" val=\"1\"/></PROPERTIES>"));
    }
    juce::String linkText (GetParam().linkText);
    linkText = linkText.replace ("$DOT", dotfiles().getFullPathName());
    ASSERT_EQ (::symlink (linkText.toRawUTF8(), settingsFile().getFullPathName().toRawUTF8()), 0);
    if (linkText.endsWith ("chain.settings"))
    {
        ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(),
                              dotfiles().getChildFile ("chain.settings").getFullPathName().toRawUTF8()),
                   0);
    }

    EXPECT_EQ (storeSetting ("labels_on", "0") == SettingsWrite::saved, GetParam().writes);

    EXPECT_TRUE (settingsFile().isSymbolicLink()) << "the link is never replaced";
    EXPECT_EQ (settingsFile().getNativeLinkedTarget(), linkText) << "and leads where it led";
    if (GetParam().writes)
    {
        const auto content = readSettingsFileAt (target);
        EXPECT_EQ (content.values["labels_on"], "0");
        EXPECT_EQ (content.values["mine"], GetParam().targetExists ? "1" : "");
    }
    EXPECT_EQ (dotfiles().getNumberOfChildFiles (juce::File::findFilesAndDirectories),
               (GetParam().writes || GetParam().targetExists ? 1 : 0) + (linkText.endsWith ("chain.settings") ? 1 : 0))
        << "no temporary is left beside the target";
    dotfiles().deleteRecursively();
}

const LinkedSettings linkedSettings[] = {
    { "Absolute", "$DOT/solenne.settings", true, true },
    { "Relative", "../../../../dotfiles/solenne.settings", true, true },
    { "ChainOfTwo", "$DOT/chain.settings", true, true },
    { "ToAFileNotMadeYet", "$DOT/solenne.settings", false, true },
    { "IntoAMissingFolder", "$DOT/unmounted/solenne.settings", false, false },
};

std::string linkedName (const ::testing::TestParamInfo<LinkedSettings>& linked)
{
    return linked.param.name;
}

INSTANTIATE_TEST_SUITE_P (Links, SettingsFileLinked, ::testing::ValuesIn (linkedSettings), linkedName);

// The link's target holds something the reader refuses: the target is set aside in
// its own folder and written anew, and the link stays.
TEST (SettingsFile, AnUnreadableTargetOfALinkIsSetAsideAndTheLinkStays)
{
    startWithoutSettings();
    dotfiles().deleteRecursively();
    ASSERT_TRUE (dotfiles().createDirectory().wasOk());
    ASSERT_TRUE (settingsFolder().createDirectory().wasOk());
    const auto target = dotfiles().getChildFile ("solenne.settings");
    ASSERT_TRUE (target.replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\"&\"/></PROPERTIES>"));
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), settingsFile().getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (storeSetting ("labels_on", "0"), SettingsWrite::saved);
    EXPECT_TRUE (settingsFile().isSymbolicLink());
    EXPECT_EQ (readSettingsFileAt (target).values["labels_on"], "0");
    const auto date = juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
    const auto aside = dotfiles().getChildFile ("solenne.unreadable-" + date + ".settings");
    EXPECT_EQ (aside.loadFileAsString(), "<PROPERTIES><VALUE name=\"a\" val=\"&\"/></PROPERTIES>");
    EXPECT_TRUE (takeSettingsNotice().contains (aside.getFullPathName()));
    dotfiles().deleteRecursively();
}

// A process with no window of its own (a host's scanner) sets an unreadable file
// aside: the notice waits beside the file for the first window, in any process.
TEST (SettingsFile, TheNoticeOfAFileSetAsideInAnotherProcessWaitsForAWindow)
{
    const t618test::FreshProcessPart scanner ("scanner",
                                              [] { EXPECT_EQ (storeSetting ("key", "v"), SettingsWrite::saved); });
    const t618test::FreshProcessPart other ("other", [] { EXPECT_EQ (takeSettingsNotice(), ""); });
    startWithoutSettings();
    ASSERT_TRUE (settingsFolder().createDirectory().wasOk());
    ASSERT_TRUE (settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\"&\"/></PROPERTIES>"));

    EXPECT_EQ (scanner.run(), 0);

    EXPECT_EQ (takeSettingsNotice(),
               "The settings file could not be read, so the settings start from their defaults; it was kept as \""
                   + setAsideFile().getFileName() + "\".");
    EXPECT_EQ (takeSettingsNotice(), "") << "told once";
    EXPECT_EQ (other.run(), 0) << "and in no other process again";
}

// A star clicked while another process keeps the settings file busy says so and is
// made once the file is free, as other settings are; the list shows it meanwhile, and
// a second click before then takes it back.
TEST (SettingsFile, AStarClickedWhileTheFileIsBusyIsMadeLater)
{
    startWithoutSettings();
    ASSERT_TRUE (writeFavourites ({ "Lead.T618Preset" }));
    const auto pad = getBankRoot().getChildFile ("Pad.T618Preset");
    const auto lead = getBankRoot().getChildFile ("Lead.T618Preset");

    t618test::HeldSettingsLock held;
    bool padStarred = false, leadStarred = true;
    juce::String padError = "x", padNotice, leadError = "x", leadNotice;
    ASSERT_TRUE (t618test::endsWhileHeld (held,
                                          [&]
                                          {
                                              padStarred = toggleFavourite (pad, padError, padNotice);
                                              leadStarred = toggleFavourite (lead, leadError, leadNotice);
                                          }));
    EXPECT_TRUE (padStarred);
    EXPECT_EQ (padError, "");
    EXPECT_EQ (padNotice, getFavouritesBusyText (true));
    EXPECT_FALSE (leadStarred);
    EXPECT_EQ (leadError, "");
    EXPECT_EQ (leadNotice, getFavouritesBusyText (false));
    EXPECT_TRUE (isInFavourites (pad)) << "shown as clicked";
    EXPECT_FALSE (isInFavourites (lead));
    EXPECT_EQ (readStoredFavourites(), "Lead.T618Preset") << "nothing written while the lock is held";

    juce::String error, notice;
    ASSERT_TRUE (t618test::endsWhileHeld (held, [&] { EXPECT_TRUE (toggleFavourite (lead, error, notice)); }));

    held.release();
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (readStoredFavourites() != "Lead.T618Preset\nPad.T618Preset" && juce::Time::getMillisecondCounter() < end)
        t618test::pumpMessages (20);
    EXPECT_EQ (parseStoredFavourites (readStoredFavourites()),
               juce::StringArray ({ "Lead.T618Preset", "Pad.T618Preset" }));
    EXPECT_TRUE (isInFavourites (pad));
    EXPECT_TRUE (isInFavourites (lead));
}

// The hand-over of the settings lock: a waiter says that it waits, and a holder that
// lets go gives it the lock before taking it again. Another process holds the lock
// in a loop, taking it again at once each time; a waiter that only looks now and then
// would find it free almost never. Each wait below is bounded, and the bound is the
// behaviour tested: the waiter gets the lock at the holder's next let-go, well inside
// it.
void holdInALoop (bool rewrite, int holdMs)
{
    const PluginThreadMark ours; // waits for the lock as long as it takes, as the plug-in's threads do
    for (int i = 0; ! marker ("stop").exists(); ++i)
    {
        if (rewrite)
            EXPECT_TRUE (updateSettingsFile (
                [i, holdMs] (juce::PropertySet& s)
                {
                    s.setValue ("loop", i);
                    juce::Thread::sleep (holdMs);
                }));
        else
        {
            const SettingsFileLock held (t618test::settingsLockFile(), SettingsFileLock::waitForever);
            EXPECT_TRUE (held.isHeld());
            juce::Thread::sleep (holdMs);
        }
        if (i == 0)
            marker ("holding").create();
    }
}

std::unique_ptr<juce::ChildProcess> startHolder (const juce::String& test)
{
    marker ("stop").deleteFile();
    marker ("holding").deleteFile();
    auto child = startChild (test, "holder");
    waitForMarker ("holding");
    return child;
}

void stopHolder (juce::ChildProcess& child)
{
    marker ("stop").create();
    expectChildPassed (child);
}

TEST (SettingsFile, AWaiterGetsTheLockFromAWriterThatRewritesInALoop)
{
    if (childRole() == "holder")
        return holdInALoop (true, 50);

    startWithoutSettings();
    auto holder = startHolder ("AWaiterGetsTheLockFromAWriterThatRewritesInALoop");
    // Some six of the writer's let-gos: a waiter that only looks now and then finds the
    // lock free in few of them.
    constexpr int tries = 20, boundMs = 300;
    int got = 0;
    for (int t = 0; t < tries; ++t)
        got += SettingsFileLock (t618test::settingsLockFile(), boundMs).isHeld() ? 1 : 0;
    stopHolder (*holder);
    EXPECT_EQ (got, tries) << "waits that ran out while the writer let go again and again";
}

// The message thread (and a host's thread) waits out a writer that keeps the lock a
// tenth of a second, as a slow disk may, instead of leaving its write to the retry.
TEST (SettingsFile, TheMessageThreadWaitsOutAWriterOfATenthOfASecond)
{
    if (childRole() == "holder")
        return holdInALoop (false, 100);

    startWithoutSettings();
    auto holder = startHolder ("TheMessageThreadWaitsOutAWriterOfATenthOfASecond");
    constexpr int tries = 5;
    int saved = 0;
    for (int t = 0; t < tries; ++t)
    {
        saved += storeSetting ("try_" + juce::String (t), "x") == SettingsWrite::saved ? 1 : 0;
        resetPendingSettingsForTests(); // each try waits as the first write does
    }
    stopHolder (*holder);
    EXPECT_EQ (saved, tries) << "writes left to the retry";
}
