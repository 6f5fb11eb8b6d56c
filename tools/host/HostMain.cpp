// A small VST 3 host for trying the plug-in as a user would: it loads the built
// bundle through the framework's VST 3 hosting, plays pink noise through it in real
// time on an audio thread of its own (no sound card needed) and shows its editor in
// a window of its own, which xdotool can drive under Xvfb.
//
//   t618_host [--bundle <path>] [--seconds <n>] [--no-editor [--empty-window]] [--rate <hz>]
//             [--block <n>] [--close-parent-first] [--instances <n>] [--reopen <n> [--seed <n>]]
//
// --seconds ends the run after that time (without it, closing the last window ends it);
// --no-editor runs the audio alone, to measure what an open window costs beside it;
// --empty-window then shows the host's window with nothing in it, so that what the
// host's own window costs can be told apart from what the plug-in's view adds;
// --close-parent-first closes the window as hosts not built on the framework may:
// the host's native window is destroyed before the plug-in's view is removed. Every
// X error of the teardown is then printed, marked as made on the host's connection
// (the framework's host side has its own troubles with that order) or the plug-in's,
// and the run ends with status 2 when the plug-in's connection made one.
// --instances runs that many instances of the plug-in, all on the one audio thread,
// each with a window of its own (titled with its number); the host's run loop is one
// for all of them, as in the framework's hosts. Closing a window while others are
// open closes that view alone, and its instance plays on.
// --reopen closes the (first) window and opens it again that many times, as a user
// flicking through tracks does: each opening shows for a random 50-600 ms (every
// fifth for 3 s) and each gap lasts as long; every closing prints the size of the
// plug-in's window and the host's view of it, marked "off" where either differs
// from the first opening's window, and the run ends after the last. --seed makes
// the gaps repeatable.

#include "core/ReferenceGeometry.h"
#include "tests/common/X11Atoms.h"
#include "tools/common/PinkNoise.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace
{
struct Options
{
    juce::String bundle {
        juce::File (T618_MODULE_FILE).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName()
    };
    double seconds = 0.0;
    bool editor = true;
    bool emptyWindow = false;
    double rate = 48000.0;
    int block = 256;
    bool closeParentFirst = false;
    int instances = 1;
    int reopenings = 0;
    juce::int64 seed = 0;
};

Options parseOptions (const juce::StringArray& args)
{
    Options options;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (args[i] == "--bundle")
            options.bundle = next();
        else if (args[i] == "--seconds")
            options.seconds = next().getDoubleValue();
        else if (args[i] == "--no-editor")
            options.editor = false;
        else if (args[i] == "--empty-window")
            options.emptyWindow = true;
        else if (args[i] == "--rate")
            options.rate = next().getDoubleValue();
        else if (args[i] == "--block")
            options.block = next().getIntValue();
        else if (args[i] == "--close-parent-first")
            options.closeParentFirst = true;
        else if (args[i] == "--instances")
            options.instances = juce::jlimit (1, 16, next().getIntValue());
        else if (args[i] == "--reopen")
            options.reopenings = juce::jmax (0, next().getIntValue());
        else if (args[i] == "--seed")
            options.seed = next().getLargeIntValue();
    }
    return options;
}

/** Calls the plug-ins block by block at the pace of real time, as a host's audio
    thread would. */
class AudioThread
{
public:
    AudioThread (std::vector<juce::AudioPluginInstance*> pluginsToRun, double sampleRate, int blockSize)
        : plugins (std::move (pluginsToRun)), rate (sampleRate), block (blockSize), buffer (2, blockSize)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running.store (false);
        thread.join();
    }

private:
    void run()
    {
        // Named, so that tools/window-cost.sh does not take it for the plug-in wrapper's
        // message thread, whose name is too long to take and so stays the program's.
        juce::Thread::setCurrentThreadName ("t618 audio");
        using Clock = std::chrono::steady_clock;
        const auto blockTime = std::chrono::duration<double> ((double) block / rate);
        auto next = Clock::now();
        juce::MidiBuffer midi;

        while (running.load())
        {
            for (auto* plugin : plugins)
            {
                for (int i = 0; i < block; ++i)
                {
                    const float v = noise.next();
                    buffer.setSample (0, i, v);
                    buffer.setSample (1, i, v);
                }
                plugin->processBlock (buffer, midi);
            }
            next += std::chrono::duration_cast<Clock::duration> (blockTime);
            std::this_thread::sleep_until (next);
        }
    }

    const std::vector<juce::AudioPluginInstance*> plugins;
    const double rate;
    const int block;
    juce::AudioBuffer<float> buffer;
    t618tools::PinkNoise noise;
    std::atomic<bool> running { true };
    std::thread thread;
};

class HostWindow final : public juce::DocumentWindow
{
public:
    HostWindow (const juce::String& title, juce::Component& content, bool resizable, juce::Point<int> topLeft,
                std::function<void()> onCloseButton)
        : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton),
          onClose (std::move (onCloseButton))
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&content, true);
        setResizable (resizable, false);
        setTopLeftPosition (topLeft);
        setVisible (true);
    }

    void closeButtonPressed() override { onClose(); }

    /** The host's own key handler: every key that reaches the host's window is printed,
        as a host's shortcuts would see it. */
    bool keyPressed (const juce::KeyPress& key) override
    {
        std::printf ("host key: %s\n", key.getTextDescription().toRawUTF8());
        std::fflush (stdout);
        return true;
    }

private:
    std::function<void()> onClose;
};

/** Prints every X error of the process while it lives, and counts those made on
    a connection other than the host's own (the framework's): the plug-in's. */
class TeardownErrorLog
{
public:
    TeardownErrorLog()
    {
        hostDisplay = juce::XWindowSystem::getInstance()->getDisplay();
        previous = juce::X11Symbols::getInstance()->xSetErrorHandler (log);
    }

    ~TeardownErrorLog() { juce::X11Symbols::getInstance()->xSetErrorHandler (previous); }

    static int pluginErrors() { return pluginErrorCount.load(); }

private:
    static int log (Display* display, XErrorEvent* e)
    {
        const bool host = display == hostDisplay;
        if (! host)
            ++pluginErrorCount;
        std::fprintf (stderr, "X error %d of request %d about 0x%lx on %s connection\n", (int) e->error_code,
                      (int) e->request_code, (unsigned long) e->resourceid, host ? "the host's" : "the plug-in's");
        return 0;
    }

    XErrorHandler previous = nullptr;
    static inline Display* hostDisplay = nullptr;
    static inline std::atomic<int> pluginErrorCount { 0 };
};

class StopTimer final : public juce::Timer
{
public:
    void timerCallback() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }
};

/** One instance of the plug-in, with its window while that is open. */
struct Instance
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;

    /** Opens the plug-in's window in a window of the host's. */
    void openWindow (const juce::String& title, juce::Point<int> topLeft, std::function<void()> onClose)
    {
        editor.reset (plugin->createEditorIfNeeded());
        if (editor != nullptr)
            window = std::make_unique<HostWindow> (title, *editor, editor->isResizable(), topLeft, std::move (onClose));
    }

    /** Closes the window as a host does: the view is removed, then the window goes. */
    void closeWindow()
    {
        if (window != nullptr)
            window->clearContentComponent();
        editor.reset();
        window.reset();
    }
};

/** The size of the plug-in's own window inside the host's, as the server has it (the
    host's view of it may differ): the deepest window under the host's, taking the
    largest child at each level. */
juce::Rectangle<int> embeddedWindowSize (juce::Component& hostWindow)
{
    auto* peer = hostWindow.getPeer();
    auto* x = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (peer == nullptr || display == nullptr)
        return {};
    auto window = (::Window) peer->getNativeHandle();
    for (;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0 || count == 0)
        {
            if (children != nullptr)
                x->xFree (children);
            break;
        }
        // The embedding window, then the plug-in's.
        ::Window largest = 0;
        unsigned int largestArea = 0;
        for (unsigned int i = 0; i < count; ++i)
        {
            ::Window r = 0;
            int cx = 0, cy = 0;
            unsigned int cw = 0, ch = 0, cb = 0, cd = 0;
            if (x->xGetGeometry (display, children[i], &r, &cx, &cy, &cw, &ch, &cb, &cd) != 0 && cw * ch > largestArea)
            {
                largest = children[i];
                largestArea = cw * ch;
            }
        }
        x->xFree (children);
        if (largest == 0 || largestArea <= 1)
            break;
        window = largest;
    }
    ::Window root = 0;
    int wx = 0, wy = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    x->xGetGeometry (display, window, &root, &wx, &wy, &w, &h, &border, &depth);
    return { wx, wy, (int) w, (int) h };
}

/** Closes a window and opens it again, over and over, with random gaps, and prints
    the sizes each opening had when it closed; stops the run after the last. */
class Reopenings final : private juce::Timer
{
public:
    Reopenings (Instance& i, int count, juce::int64 seed, std::function<void()> open)
        : instance (i), total (count), random (seed), openWindow (std::move (open))
    {
        shownMs = gap();
        startTimer (shownMs);
    }

private:
    int gap() { return 50 + random.nextInt (551); }

    void timerCallback() override
    {
        if (instance.window != nullptr)
        {
            // The host's view of the window, and the plug-in's own window.
            const auto hostSize = instance.editor != nullptr ? instance.editor->getBounds() : juce::Rectangle<int>();
            const auto size = embeddedWindowSize (*instance.window);
            if (opening == 1)
                first = size;
            const bool off = size.getWidth() != first.getWidth() || size.getHeight() != first.getHeight()
                             || hostSize.getWidth() != size.getWidth() || hostSize.getHeight() != size.getHeight();
            offFirst += off ? 1 : 0;
            std::printf ("opening %d: %d ms, %d x %d (the host's view %d x %d)%s\n", opening, shownMs, size.getWidth(),
                         size.getHeight(), hostSize.getWidth(), hostSize.getHeight(), off ? ", off" : "");
            std::fflush (stdout);
            instance.closeWindow();
            if (opening == total)
            {
                std::printf ("%d of %d openings off\n", offFirst, total);
                stopTimer();
                juce::MessageManager::getInstance()->stopDispatchLoop();
                return;
            }
            startTimer (gap());
            return;
        }
        ++opening;
        openWindow();
        shownMs = opening % 5 == 0 ? 3000 : gap();
        startTimer (shownMs);
    }

    Instance& instance;
    const int total;
    juce::Random random;
    const std::function<void()> openWindow;
    int opening = 1, shownMs = 0, offFirst = 0;
    juce::Rectangle<int> first;
};

int run (const Options& options)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, options.bundle);
    if (found.isEmpty())
    {
        std::fprintf (stderr, "No VST 3 plug-in in %s\n", options.bundle.toRawUTF8());
        return 1;
    }

    std::vector<Instance> instances ((size_t) options.instances);
    std::vector<juce::AudioPluginInstance*> plugins;
    for (auto& instance : instances)
    {
        juce::String error;
        instance.plugin = format.createInstanceFromDescription (*found.getFirst(), options.rate, options.block, error);
        if (instance.plugin == nullptr)
        {
            std::fprintf (stderr, "Could not create the plug-in: %s\n", error.toRawUTF8());
            return 1;
        }
        instance.plugin->enableAllBuses();
        instance.plugin->setPlayConfigDetails (2, 2, options.rate, options.block);
        instance.plugin->prepareToPlay (options.rate, options.block);
        plugins.push_back (instance.plugin.get());
    }

    // The last open window ends the run as it closes; any other closes alone, after
    // its close button's call has returned.
    const auto closeButtonPressed = [&instances] (size_t index)
    {
        const auto open =
            std::count_if (instances.begin(), instances.end(), [] (const Instance& i) { return i.window != nullptr; });
        if (open <= 1)
            juce::MessageManager::getInstance()->stopDispatchLoop();
        else
            juce::MessageManager::callAsync ([&instances, index] { instances[index].closeWindow(); });
    };
    const auto titleOf = [&options] (size_t index)
    { return options.instances == 1 ? juce::String ("T618 Solenne") : "T618 Solenne " + juce::String (index + 1); };
    const auto placeOf = [] (size_t index) { return juce::Point<int> (20 + 60 * (int) index, 20 + 40 * (int) index); };

    juce::Component empty;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        auto& instance = instances[i];
        const auto onClose = [closeButtonPressed, i] { closeButtonPressed (i); };
        if (options.editor)
            instance.openWindow (titleOf (i), placeOf (i), onClose);
        else if (options.emptyWindow && i == 0)
        {
            // The size of the plug-in's wide window; an idle window costs the same at any size.
            empty.setSize ((int) t618::core::ReferenceGeometry::wideWidth,
                           (int) t618::core::ReferenceGeometry::referenceHeight);
            instance.window = std::make_unique<HostWindow> (titleOf (i), empty, false, placeOf (i), onClose);
        }
    }

    std::unique_ptr<Reopenings> reopenings;
    if (options.editor && options.reopenings > 0)
        reopenings = std::make_unique<Reopenings> (instances.front(), options.reopenings, options.seed,
                                                   [&instances, titleOf, placeOf, closeButtonPressed] {
                                                       instances.front().openWindow (titleOf (0), placeOf (0),
                                                                                     [closeButtonPressed]
                                                                                     { closeButtonPressed (0); });
                                                   });

    StopTimer stop;
    if (options.seconds > 0.0)
        stop.startTimer ((int) (options.seconds * 1000.0));

    {
        AudioThread audio (plugins, options.rate, options.block);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

    if (options.closeParentFirst)
    {
        // The native windows (and the plug-in's windows inside them) go before the views
        // hear of it; a view is removed when its editor is deleted.
        const TeardownErrorLog log;
        for (auto& instance : instances)
        {
            if (instance.window != nullptr)
                instance.window->removeFromDesktop();
            instance.window.reset();
            instance.editor.reset();
            instance.plugin->releaseResources();
        }
        return TeardownErrorLog::pluginErrors() > 0 ? 2 : 0;
    }

    for (auto& instance : instances)
    {
        instance.window.reset();
        instance.editor.reset();
        instance.plugin->releaseResources();
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const juce::ScopedJuceInitialiser_GUI gui;
    t618test::ensureWindowManagerAtoms();
    return run (parseOptions (args));
}
