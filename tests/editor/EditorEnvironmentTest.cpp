// The real machine's mouse answers come from what the framework saw on our
// windows: the editor asks them many times a second, and a round trip to the X
// server each time cost hundreds a second.

#include "editor/EditorEnvironment.h"
#include "panel/RealtimeModifiers.h"
#include "tests/common/StubProcessor.h"

#include <gtest/gtest.h>

using namespace t618;

TEST (RealEnvironment, TheButtonsAreTheFrameworks)
{
    t618test::StubProcessor processor;
    const auto env = gui::EditorEnvironment::real (processor);
    const int before = gui::pointerRoundTrips();

    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (env.isMouseButtonDown()) << "held as far as our windows know, whatever the server says";
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_FALSE (env.isMouseButtonDown());
    EXPECT_EQ (gui::pointerRoundTrips(), before);
}

TEST (RealEnvironment, NoComponentIsUnderAPointerThatNeverCame)
{
    t618test::StubProcessor processor;
    const auto env = gui::EditorEnvironment::real (processor);
    juce::Component window;
    window.setSize (100, 100);
    EXPECT_EQ (env.componentUnderMouse (window), nullptr);
}
