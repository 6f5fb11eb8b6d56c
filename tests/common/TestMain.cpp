// Test entry point shared by every test binary.
//
// Each test process gets a fresh HOME and XDG_DATA_HOME under the system's temp
// folder before JUCE starts, so no test can touch the real user's bank or
// settings. The bank root is computed once per process; a scenario that needs
// another root sets T618_TEST_KEEP_ENV=1 and its own variables and runs as a
// separate process.

#include "common/RawNames.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string makeIsolatedHome()
{
    const char* tmp = std::getenv ("TMPDIR");
    std::string templ = std::string (tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/t618-test-XXXXXX";
    if (mkdtemp (templ.data()) == nullptr)
        return {};
    return templ;
}
} // namespace

int main (int argc, char** argv)
{
    std::string home;
    const char* keep = std::getenv ("T618_TEST_KEEP_ENV");
    if (keep == nullptr || std::string (keep) != "1")
    {
        home = makeIsolatedHome();
        if (! home.empty())
        {
            setenv ("HOME", home.c_str(), 1);
            setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
            setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        }
    }

    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    if (! home.empty())
        t618test::removeTree (home); // whatever names the tests left in it

    return result;
}
