// Another process keeps the per-user settings file busy (it holds the settings lock)
// while a host makes the plug-in, restores a session and opens the window from its
// own thread, which in a VST 3 host on Linux is not the plug-in's message thread.
// None of it waits for the lock; what the first start writes (the one-time migration,
// the pruning of a favourite whose file is gone) is made by the plug-in once the file
// is free, also when the host let its first instance go meanwhile (the framework
// shuts down with the last instance, and the module stays loaded).

#include <gtest/gtest.h>

#include "common/MessagePump.h"
#include "host/HostTestSupport.h"

#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace hosttest;

namespace
{
juce::File settingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Norvale Circuits/T618 Solenne/Settings");
}

/** Holds the settings lock through a descriptor of its own, as another process holds
    it, until told to let go or until a minute has passed (the minute only keeps a
    host that waits from hanging the run; nothing is timed). */
class BusySettings
{
public:
    BusySettings()
    {
        settingsFolder().createDirectory();
        fd = ::open (settingsFolder().getChildFile (".T618 Solenne_Globals.lock").getFullPathName().toRawUTF8(),
                     O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_TRUE (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) == 0) << "the lock could not be taken";
        watchdog = std::thread (
            [this]
            {
                std::unique_lock<std::mutex> hold (lock);
                if (! told.wait_for (hold, std::chrono::minutes (1), [this] { return toldToLetGo; }))
                    letGo (true);
            });
    }

    ~BusySettings() { release(); }

    /** Lets go of the lock; answers whether it was still held until now. */
    bool release()
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            toldToLetGo = true;
        }
        told.notify_all();
        if (watchdog.joinable())
            watchdog.join();
        letGo (false);
        return ! timedOut;
    }

private:
    void letGo (bool afterTheMinute)
    {
        if (fd >= 0)
            ::close (fd);
        fd = -1;
        timedOut = timedOut || afterTheMinute;
    }

    int fd = -1;
    bool toldToLetGo = false, timedOut = false;
    std::mutex lock;
    std::condition_variable told;
    std::thread watchdog;
};
/** A bank with one preset, and a settings file that stars it and one that is gone. */
juce::File writeBankAndSettings()
{
    const auto bank = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}))
                          .getChildFile ("Norvale Circuits/T618 Solenne/Presets");
    EXPECT_TRUE (bank.createDirectory());
    EXPECT_TRUE (bank.getChildFile ("Kept.T618Preset").replaceWithText ("x"));
    const auto settings = settingsFolder().getChildFile ("T618 Solenne_Globals.settings");
    EXPECT_TRUE (settingsFolder().createDirectory());
    EXPECT_TRUE (
        settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                  "  <VALUE name=\"favourites\" val=\"Kept.T618Preset&#10;Gone.T618Preset\"/>\n"
                                  "</PROPERTIES>\n"));
    return settings;
}

/** Whether the settings file comes to hold what done looks for within 10 s. */
bool settingsBecome (const juce::File& settings, const std::function<bool (const juce::String&)>& done)
{
    return t618test::pumpMessagesUntil ([&] { return done (settings.loadFileAsString()); }, 10000);
}
} // namespace

TEST (Vst3BusySettings, AHostIsNotHeldUpByAnotherProcessKeepingTheSettingsBusy)
{
    T618_WINDOW_TEST_IN_OWN_PROCESS();
    const auto settings = writeBankAndSettings();

    BusySettings busy;
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);
    juce::MemoryBlock state;
    p->getStateInformation (state);
    p->setStateInformation (state.getData(), (int) state.getSize());
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (busy.release()) << "the host waited for the settings lock";

    EXPECT_TRUE (settingsBecome (settings, [] (const juce::String& text)
                                 { return text.contains ("zrbank_migrated") && ! text.contains ("Gone.T618Preset"); }))
        << settings.loadFileAsString();
    EXPECT_TRUE (settings.loadFileAsString().contains ("Kept.T618Preset"));

    editor.reset();
    t618test::pumpMessages (50);
}

// The migration deferred by the first instance outlives the framework's shutdown when
// that instance goes: the next one takes it up, with no window and no other write to
// carry it.
TEST (Vst3BusySettings, AWriteDeferredBeforeTheHostLetItsInstanceGoIsMadeByTheNextOne)
{
    if (! inAProcessOfItsOwn())
        return;
    const auto settings = writeBankAndSettings();

    BusySettings busy;
    Host host;
    auto first = host.create();
    ASSERT_NE (first, nullptr);
    first.reset();
    t618test::pumpMessages (50);
    auto next = host.create();
    ASSERT_NE (next, nullptr);
    EXPECT_TRUE (busy.release()) << "the host waited for the settings lock";

    EXPECT_TRUE (settingsBecome (settings, [] (const juce::String& text) { return text.contains ("zrbank_migrated"); }))
        << settings.loadFileAsString();
    EXPECT_TRUE (settings.loadFileAsString().contains ("Kept.T618Preset"));
}
