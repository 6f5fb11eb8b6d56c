// A change of the host's scale. Once the window is on screen the window asks the
// host to take its size again (height a pixel less and back), as some hosts only
// lay their window out anew at a size change. A host that sets its scale before it
// shows the window gets the window's size from the change itself and opens at it:
// nothing is asked later, when the host's window may be half built or torn down,
// and the wrapper's own message thread (which runs the queue while no window is
// attached) could deliver it.
// A real window under the X server for the case on screen.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "common/MessagePump.h"
#include "common/TestNames.h"
#include "common/X11Atoms.h"

#include <ostream>

using namespace t618;
using t618test::FakeMachine;
using t618test::OpenEditor;

namespace
{
constexpr int queueMs = 100;

struct ScaleChangeCase
{
    const char* name;
    bool onScreen;
    int changesAfterTheChange; // the sizes the window passes through once the change returned
};

void PrintTo (const ScaleChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

/** Counts the window's size changes. */
class SizeChanges : private juce::ComponentListener
{
public:
    explicit SizeChanges (juce::Component& c) : watched (c), last (c.getLocalBounds())
    {
        watched.addComponentListener (this);
    }

    ~SizeChanges() override { watched.removeComponentListener (this); }

    int count() const noexcept { return changes; }

    SizeChanges (const SizeChanges&) = delete;
    SizeChanges& operator= (const SizeChanges&) = delete;

private:
    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        if (wasResized && c.getLocalBounds() != last)
            ++changes;
        last = c.getLocalBounds();
    }

    juce::Component& watched;
    juce::Rectangle<int> last;
    int changes = 0;
};

class EditorScaleChange : public ::testing::TestWithParam<ScaleChangeCase>
{
};

TEST_P (EditorScaleChange, TheSizeIsAskedForAgainOnlyOnScreen)
{
    const auto c = GetParam();
    t618test::ensureWindowManagerAtoms();
    FakeMachine machine;
    machine.vst3 = true;
    OpenEditor e (machine);
    auto& editor = e.open();
    if (c.onScreen)
    {
        editor.addToDesktop (0);
        t618test::pumpMessages (queueMs);
        ASSERT_NE (editor.getPeer(), nullptr);
    }

    editor.setScaleFactor (2.0f);
    // At a scale of 2 on 1920 x 1080 the window fits the display at once.
    const auto fitted = editor.getLocalBounds();
    ASSERT_LE (fitted.getHeight(), editor.getSizing().getMaximumHeight());

    const SizeChanges sizes (editor);
    t618test::pumpMessages (queueMs);
    EXPECT_EQ (sizes.count(), c.changesAfterTheChange);
    EXPECT_EQ (editor.getLocalBounds(), fitted);

    if (editor.isOnDesktop())
        editor.removeFromDesktop();
}

INSTANTIATE_TEST_SUITE_P (Windows, EditorScaleChange,
                          ::testing::Values (ScaleChangeCase { "BeforeTheWindowShows", false, 0 },
                                             ScaleChangeCase { "OnScreen", true, 2 }),
                          t618test::PrintedName());
} // namespace
