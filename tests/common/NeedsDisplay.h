#pragma once

// Tests that open windows need an X server; without one (a run outside xvfb-run)
// they are skipped, not failed.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace t618test
{
inline bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}
} // namespace t618test

/** Skips the test from here when there is no X display. */
#define T618_SKIP_WITHOUT_DISPLAY() \
    if (! t618test::hasDisplay())   \
    GTEST_SKIP() << "no X display (run under xvfb-run)"
