// A host that scales its plug-in windows (a content scale of 125, 150 or 175 %)
// asks the plug-in which size it may take while the user drags the window, and
// asks again with the answer: a size the plug-in answered is one it accepts, so
// asking with it gives it back, and a window that takes its answer and asks again
// keeps its size instead of creeping larger a pixel at a time.
//
// The test is a host built on the SDK's interfaces alone (SdkHost.h), with the
// window in either layout: wide (1092 x 689 at the reference size) and narrow
// (372 x 689), both resizable at their shape.

#include <gtest/gtest.h>

#include "common/TestNames.h"
#include "common/X11Atoms.h"
#include "host/HostTestSupport.h"
#include "host/SdkHost.h"

#include <cstdlib>
#include <ostream>
#include <string>

namespace
{
using namespace Steinberg;
using namespace sdkhost;

struct ScaleCase
{
    bool wide;
    double scale;
};

std::string nameOf (const ScaleCase& c)
{
    return t618test::testNameOf ((c.wide ? "Wide at " : "Narrow at ") + juce::String (c.scale, 2).toStdString());
}

void PrintTo (const ScaleCase& c, std::ostream* out)
{
    *out << nameOf (c);
}

juce::String textOf (const ViewRect& r)
{
    return juce::String (r.getWidth()) + " x " + juce::String (r.getHeight());
}

bool sameSize (const ViewRect& a, const ViewRect& b)
{
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
}

/** The plug-in's window open in a host window at the host's content scale. */
class ScaledWindow
{
public:
    explicit ScaledWindow (double scale)
    {
        if (! window.valid() || ! plugin.ready() || ! view.exists())
            return;
        IPlugViewContentScaleSupport* scaling = nullptr;
        if (view->queryInterface (IPlugViewContentScaleSupport::iid, (void**) &scaling) != kResultOk
            || scaling == nullptr)
            return;
        scaled = scaling->setContentScaleFactor ((IPlugViewContentScaleSupport::ScaleFactor) scale) == kResultTrue;
        scaling->release();
        opened = scaled && view.attach (frame, window);
        frame.run (400);
        const auto openedSize = size();
        shape = (double) openedSize.getWidth() / (double) openedSize.getHeight();
    }

    ScaledWindow (const ScaledWindow&) = delete;
    ScaledWindow& operator= (const ScaledWindow&) = delete;

    bool isOpen() const { return opened; }
    IPlugView& get() { return view.get(); }

    ViewRect size()
    {
        ViewRect r;
        view->getSize (&r);
        return r;
    }

    /** A host's size at the window's shape as it opened, widened by some pixels. */
    ViewRect atShape (int height, int widened = 0) const
    {
        return { 0, 0, juce::roundToInt (height * shape) + widened, height };
    }

    ViewRect check (ViewRect proposed)
    {
        view->checkSizeConstraint (&proposed);
        return proposed;
    }

    /** The host's window takes the size, then the view hears of it; answers the size the
        host's window has after the plug-in had its say (it may ask for another). */
    ViewRect take (ViewRect r)
    {
        window.resize (r.getWidth(), r.getHeight());
        view->onSize (&r);
        const auto asked = frame.resizesAsked();
        frame.run (20);
        return frame.resizesAsked() != asked ? frame.lastResizeAsked() : r;
    }

private:
    const XClient x;
    HostWindow window { x, 1200, 900 };
    HostFrame frame { x, window.getDisplay(), window.get() };
    PluginObjects plugin;
    EmbeddedView view { plugin.controller };
    bool scaled = false, opened = false;
    double shape = 1.0;
};

class Vst3SizeConstraint : public ::testing::TestWithParam<ScaleCase>
{
protected:
    /** The window open at the case's scale in the case's layout, or nothing (the test then
        fails, or runs in a process of its own: the module reads the layout once per process). */
    std::unique_ptr<ScaledWindow> open()
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        {
            ADD_FAILURE() << "no X display (run under xvfb-run)";
            return {};
        }
        if (! hosttest::inAProcessOfItsOwn())
            return {};
        t618test::ensureWindowManagerAtoms();
        hosttest::storeLastLayout (GetParam().wide);
        auto window = std::make_unique<ScaledWindow> (GetParam().scale);
        EXPECT_TRUE (window->isOpen());
        if (! window->isOpen())
            return {};
        // A window the host may not resize answers with its one size, whatever is asked.
        EXPECT_EQ (window->get().canResize(), kResultTrue);
        return window;
    }
};

TEST_P (Vst3SizeConstraint, ASizeItAnsweredComesBackTheSame)
{
    auto window = open();
    if (window == nullptr)
        return;

    // Every height a drag passes through, the width at the window's shape and off it.
    int asked = 0, changed = 0;
    juce::String first;
    for (int height = 300; height <= 1000; ++height)
        for (const int offShape : { 0, 9 })
        {
            const auto answer = window->check (window->atShape (height, offShape));
            const auto again = window->check (answer);
            ++asked;
            if (! sameSize (again, answer))
                if (++changed == 1)
                    first = textOf (answer) + " came back as " + textOf (again);
        }
    EXPECT_EQ (changed, 0) << changed << " of " << asked << " answers changed when asked again, first: " << first;
}

TEST_P (Vst3SizeConstraint, AWindowThatTakesItsAnswerKeepsItsSize)
{
    auto window = open();
    if (window == nullptr)
        return;

    // At each of a few heights the host takes the answer and asks again with the size its
    // window now has, as it does at every step of a drag that rests and when it checks its
    // windows.
    constexpr int rounds = 8;
    int heights = 0, moved = 0, farthest = 0;
    juce::String first;
    for (int height = 320; height <= 960; height += 40)
    {
        const auto settled = window->take (window->check (window->atShape (height)));
        auto now = settled;
        for (int round = 0; round < rounds; ++round)
            now = window->take (window->check (now));
        ++heights;
        if (! sameSize (now, settled))
        {
            farthest = juce::jmax (farthest, std::abs (now.getHeight() - settled.getHeight()),
                                   std::abs (now.getWidth() - settled.getWidth()));
            if (++moved == 1)
                first = textOf (settled) + " became " + textOf (now);
        }
    }
    EXPECT_EQ (moved, 0) << "at " << moved << " of " << heights << " heights the window's size moved in " << rounds
                         << " rounds (by up to " << farthest << " px), first: " << first;
}

INSTANTIATE_TEST_SUITE_P (Vst3Host, Vst3SizeConstraint,
                          ::testing::Values (ScaleCase { false, 1.25 }, ScaleCase { false, 1.5 },
                                             ScaleCase { false, 1.75 }, ScaleCase { true, 1.25 },
                                             ScaleCase { true, 1.5 }, ScaleCase { true, 1.75 }),
                          [] (const auto& test) { return nameOf (test.param); });
} // namespace
