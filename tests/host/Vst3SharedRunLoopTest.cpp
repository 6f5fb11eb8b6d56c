// Two windows of the plug-in open in one host, which runs both from one run loop:
// the framework's host shares one between all its plug-in windows, as hosts may.
// Closing one window leaves the other running: the plug-in's descriptors stay
// registered with the run loop, so its messages and timers go on, and the window
// still open goes on painting what the audio shows.

#include <gtest/gtest.h>

#include "common/MessagePump.h"
#include "host/HostTestSupport.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

using namespace hosttest;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** The descriptors the host's run loop watches: its own and those plug-ins registered. */
std::set<int> runLoopDescriptors()
{
    const auto fds = juce::LinuxEventLoopInternal::getRegisteredFds();
    return { fds.begin(), fds.end() };
}

std::set<int> without (const std::set<int>& all, const std::set<int>& some)
{
    std::set<int> rest;
    std::set_difference (all.begin(), all.end(), some.begin(), some.end(), std::inserter (rest, rest.begin()));
    return rest;
}

//==============================================================================
/** Noise through the plug-ins block by block at about the pace of real time, as a
    host's audio thread plays it; loud and quiet in turn, so that the meters move. */
class NoiseThroughPlugins
{
public:
    explicit NoiseThroughPlugins (std::vector<juce::AudioPluginInstance*> pluginsToPlay)
        : plugins (std::move (pluginsToPlay))
    {
        thread = std::thread ([this] { run(); });
    }

    ~NoiseThroughPlugins()
    {
        running.store (false);
        thread.join();
    }

    NoiseThroughPlugins (const NoiseThroughPlugins&) = delete;
    NoiseThroughPlugins& operator= (const NoiseThroughPlugins&) = delete;

private:
    void run()
    {
        juce::Random random (618);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto blockTime = std::chrono::microseconds ((long long) (1.0e6 * blockSize / sampleRate));
        auto next = std::chrono::steady_clock::now();
        for (int block = 0; running.load(); ++block)
        {
            // About a quarter of a second loud, then as long quiet.
            const float level = (block / 48) % 2 == 0 ? 0.5f : 0.02f;
            for (auto* plugin : plugins)
            {
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));
                plugin->processBlock (buffer, midi);
            }
            next += blockTime;
            std::this_thread::sleep_until (next);
        }
    }

    const std::vector<juce::AudioPluginInstance*> plugins;
    std::atomic<bool> running { true };
    std::thread thread;
};

//==============================================================================
/** A window's pixels as the X server holds them, read through a connection of its
    own with the client library loaded at run time. The window gets a backing store:
    the test programs share one server, and what another program's window covers is
    then still read from this window's own pixels. */
class WindowPixels
{
public:
    explicit WindowPixels (::Window w) : window (w)
    {
        if (openDisplay == nullptr || closeDisplay == nullptr || changeAttributes == nullptr || getImage == nullptr
            || sync == nullptr)
            return;
        display = openDisplay (nullptr);
        if (display == nullptr)
            return;
        XSetWindowAttributes attributes {};
        attributes.backing_store = Always;
        changeAttributes (display, window, CWBackingStore, &attributes);
        sync (display, False);
    }

    ~WindowPixels()
    {
        if (display != nullptr)
            closeDisplay (display);
    }

    WindowPixels (const WindowPixels&) = delete;
    WindowPixels& operator= (const WindowPixels&) = delete;

    bool valid() const { return display != nullptr; }

    /** The window's pixels (width by height from its top left corner), or nothing. */
    std::vector<juce::uint32> read (int width, int height) const
    {
        std::vector<juce::uint32> pixels;
        if (display == nullptr)
            return pixels;
        sync (display, False);
        XImage* image = getImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        pixels.reserve ((size_t) width * (size_t) height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back ((juce::uint32) XGetPixel (image, x, y));
        XDestroyImage (image);
        return pixels;
    }

private:
    template <typename Function>
    Function find (const char* name) const
    {
        return library != nullptr ? reinterpret_cast<Function> (dlsym (library, name)) : nullptr;
    }

    void* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    decltype (&XOpenDisplay) openDisplay = find<decltype (&XOpenDisplay)> ("XOpenDisplay");
    decltype (&XCloseDisplay) closeDisplay = find<decltype (&XCloseDisplay)> ("XCloseDisplay");
    decltype (&XChangeWindowAttributes) changeAttributes =
        find<decltype (&XChangeWindowAttributes)> ("XChangeWindowAttributes");
    decltype (&XGetImage) getImage = find<decltype (&XGetImage)> ("XGetImage");
    decltype (&XSync) sync = find<decltype (&XSync)> ("XSync");
    const ::Window window;
    Display* display = nullptr;
};

//==============================================================================
/** A host's window holding the plug-in's view, as the framework's host shows it. */
class PluginWindow
{
public:
    PluginWindow()
    {
        window.setSize (400, 300);
        window.addToDesktop();
        window.setVisible (true);
    }

    ~PluginWindow() { close(); }

    PluginWindow (const PluginWindow&) = delete;
    PluginWindow& operator= (const PluginWindow&) = delete;

    /** Puts the plug-in's view in the window: the view attaches to it there. */
    bool open (juce::AudioPluginInstance& plugin)
    {
        editor.reset (plugin.createEditorIfNeeded());
        if (editor == nullptr)
            return false;
        window.setContentNonOwned (editor.get(), true);
        return true;
    }

    /** Closes the view as the host does when the user closes the window. */
    void close()
    {
        window.clearContentComponent();
        editor.reset();
        window.setVisible (false);
    }

    juce::DocumentWindow& get() { return window; }
    ::Window handle() { return (::Window) window.getPeer()->getNativeHandle(); }

private:
    juce::DocumentWindow window { "T618 Solenne", juce::Colours::black, 0, false };
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** The pixels that changed between reads of the window about every 50 ms while the
    messages run, summed over minMs milliseconds, and on up to maxMs while none did. */
juce::int64 changedPixels (const WindowPixels& pixels, juce::Component& window, int minMs, int maxMs)
{
    const int width = window.getWidth(), height = window.getHeight();
    auto last = pixels.read (width, height);
    juce::int64 changed = 0;
    const auto start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        t618test::pumpMessages (50);
        auto now = pixels.read (width, height);
        if (now.size() == last.size())
            for (size_t i = 0; i < now.size(); ++i)
                changed += now[i] != last[i] ? 1 : 0;
        last = std::move (now);
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - start);
        if (elapsed >= maxMs || (elapsed >= minMs && changed > 0))
            return changed;
    }
}
} // namespace

TEST (Vst3SharedRunLoop, ClosingOneWindowLeavesTheOtherRunning)
{
    // The run loop's descriptors are the process's: no other test's may be among them.
    T618_WINDOW_TEST_IN_OWN_PROCESS();

    Host host;
    auto first = host.create (sampleRate, blockSize);
    auto second = host.create (sampleRate, blockSize);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    first->prepareToPlay (sampleRate, blockSize);
    second->prepareToPlay (sampleRate, blockSize);
    {
        const NoiseThroughPlugins noise ({ first.get(), second.get() });

        // The host's windows first: what the views then add to the run loop is the plug-in's.
        PluginWindow closing, staying;
        t618test::pumpMessages (200);
        const auto hostsOwn = runLoopDescriptors();
        ASSERT_TRUE (closing.open (*first));
        ASSERT_TRUE (staying.open (*second));
        // The window that stays keeps to the screen's far corner, above the one that closes.
        const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        ASSERT_NE (screen, nullptr);
        staying.get().setTopLeftPosition (screen->totalArea.getRight() - staying.get().getWidth(),
                                          screen->totalArea.getBottom() - staying.get().getHeight());
        staying.get().toFront (false);
        t618test::pumpMessages (1000);

        const auto plugins = without (runLoopDescriptors(), hostsOwn);
        ASSERT_FALSE (plugins.empty()) << "the plug-in registered nothing with the host's run loop";

        const WindowPixels pixels (staying.handle());
        ASSERT_TRUE (pixels.valid());
        const auto changedBefore = changedPixels (pixels, staying.get(), 1500, 6000);
        ASSERT_GT (changedBefore, 0) << "the window does not show the audio even before the other closes";

        closing.close();
        t618test::pumpMessages (200);

        // Its message queue and its X connection at least; the closed window's vertical
        // blank goes with the window.
        const auto registered = runLoopDescriptors();
        const auto kept =
            std::count_if (plugins.begin(), plugins.end(), [&] (int fd) { return registered.count (fd) > 0; });
        EXPECT_GE (kept, 2) << "of the plug-in's " << plugins.size() << " descriptors registered with the run loop, "
                            << kept << " stay";

        // The meters move only while the plug-in's messages and timers run.
        const auto changedAfter = changedPixels (pixels, staying.get(), 1500, 6000);
        EXPECT_GT (changedAfter, 0) << "the window still open stopped painting: none of its pixels changed in 6 s, "
                                    << changedBefore << " did in 1.5 s before the other closed";
    }
    first->releaseResources();
    second->releaseResources();
}
