// Test entry point shared by every test binary.
//
// Every test gets a fresh HOME, XDG_DATA_HOME and XDG_CONFIG_HOME under a folder of
// the process in the system's temp folder, set before the test's fixture is made and
// removed after it is gone, so no test can touch the real user's bank or settings
// and none sees what another left behind. Around each test the process-wide state of
// the code under test is put back as a fresh process has it (ProcessState.h), so a
// binary passes the same whole, shuffled or one test per process. A scenario that
// needs an environment of its own sets T618_TEST_KEEP_ENV=1 and its own variables
// and runs as a separate process, which then keeps them.

#include "common/ProcessState.h"

#include "common/FreshProcessPart.h"
#include "common/RawNames.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string makeProcessFolder()
{
    const char* tmp = std::getenv ("TMPDIR");
    std::string templ = std::string (tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/t618-test-XXXXXX";
    if (mkdtemp (templ.data()) == nullptr)
        return {};
    // Passable (not readable) by others: a test part that drops to an unprivileged
    // user is handed its test's home below this folder (FreshProcessPart.h).
    chmod (templ.c_str(), 0711);
    return templ;
}

void useHome (const std::string& home)
{
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
}

/** A home folder of its own and fresh process-wide state for every test. */
class FreshStatePerTest : public ::testing::EmptyTestEventListener
{
public:
    /** With an empty folder the environment is left as it is. */
    explicit FreshStatePerTest (std::string processFolder) : folder (std::move (processFolder)) {}

    void OnTestStart (const ::testing::TestInfo&) override
    {
        if (! folder.empty())
        {
            home = folder + "/home-" + std::to_string (++tests);
            mkdir (home.c_str(), 0700);
            useHome (home);
        }
        t618test::resetProcessState();
    }

    void OnTestEnd (const ::testing::TestInfo&) override
    {
        t618test::resetProcessState();
        if (! home.empty())
            t618test::removeTree (home);
        home.clear();
    }

private:
    const std::string folder;
    std::string home;
    int tests = 0;
};
} // namespace

int main (int argc, char** argv)
{
    // As hosts do: the framework's message queue closes its socket pair one end at
    // a time when it shuts down, and a message another thread posts in between
    // would end the process with SIGPIPE instead of being dropped.
    std::signal (SIGPIPE, SIG_IGN);

    std::string folder;
    const char* keep = std::getenv ("T618_TEST_KEEP_ENV");
    if (keep == nullptr || std::string (keep) != "1")
    {
        folder = makeProcessFolder();
        // Until the first test starts (the framework's start-up, test listing).
        if (! folder.empty())
            useHome (folder);
    }

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshStatePerTest (folder));

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    if (! folder.empty())
        t618test::removeTree (folder); // whatever names the tests left in it

    // A process started for a part of a test ends where the part ran: one that gets
    // here never reached its part, which must not read as passed.
    if (t618test::FreshProcessPart::isPartProcess())
        return 2;

    return result;
}
