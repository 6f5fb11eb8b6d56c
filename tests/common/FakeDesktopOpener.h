#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace t618test
{
/** An "xdg-open" of the test's own, first on PATH inside the test's home: it writes
    its first argument to a file, so a test sees exactly what would be opened and
    that no shell ran anything inside it. */
struct FakeDesktopOpener
{
    FakeDesktopOpener()
    {
        bin.createDirectory();
        const auto fake = bin.getChildFile ("xdg-open");
        fake.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + received.getFullPathName() + "'\n", false, false,
                              "\n");
        fake.setExecutePermission (true);
        const auto* path = std::getenv ("PATH");
        setenv ("PATH", (bin.getFullPathName().toStdString() + ":" + (path != nullptr ? path : "")).c_str(), 1);
    }

    /** What the fake was asked to open, after waiting up to five seconds for it. */
    juce::String waitForOpened() const
    {
        for (int i = 0; i < 500 && ! received.existsAsFile(); ++i)
            juce::Thread::sleep (10);
        juce::Thread::sleep (50); // the fake may still be writing
        return received.loadFileAsString();
    }

    const juce::File work = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("launch");
    const juce::File bin = work.getChildFile ("bin");
    const juce::File received = work.getChildFile ("received.txt");
};
} // namespace t618test
