#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <set>
#include <string>

namespace t618test
{
/** An "xdg-open" of the test's own, first on PATH inside the test's home: it writes
    its first argument to a file, so a test sees exactly what would be opened and
    that no shell ran anything inside it, and lists the descriptors it was started
    with. */
struct FakeDesktopOpener
{
    FakeDesktopOpener()
    {
        bin.createDirectory();
        received.deleteFile();
        descriptors.deleteFile();
        const auto fake = bin.getChildFile ("xdg-open");
        // ls runs in a process of its own and gets what the script was started with
        // (the shell keeps its own descriptors closed on exec); the list is written
        // before the argument, which the test waits for.
        fake.replaceWithText ("#!/bin/sh\nls -l /proc/self/fd > '" + descriptors.getFullPathName()
                                  + "' 2> /dev/null\nprintf '%s' \"$1\" > '" + received.getFullPathName() + "'\n",
                              false, false, "\n");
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

    /** The descriptors the opened program had (after waitForOpened), without the
        one its listing used to read them. */
    std::set<int> openDescriptors() const
    {
        std::set<int> numbers;
        for (const auto& line : juce::StringArray::fromLines (descriptors.loadFileAsString()))
        {
            if (! line.contains (" -> ") || line.fromFirstOccurrenceOf (" -> ", false, false).startsWith ("/proc/"))
                continue;
            numbers.insert (line.upToFirstOccurrenceOf (" -> ", false, false)
                                .fromLastOccurrenceOf (" ", false, false)
                                .getIntValue());
        }
        return numbers;
    }

    const juce::File work = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("launch");
    const juce::File bin = work.getChildFile ("bin");
    const juce::File received = work.getChildFile ("received.txt");
    const juce::File descriptors = work.getChildFile ("descriptors.txt");
};
} // namespace t618test
