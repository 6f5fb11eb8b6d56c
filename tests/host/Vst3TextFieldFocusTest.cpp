// A host that embeds the plug-in's window holds the server's input focus on its own
// window. When the user opens SAVE AS in the plug-in, its name field has the keys
// (what the user types names the preset saved):
// the plug-in's window takes the server's input focus, not only the framework's, or
// what the user types goes to the host (in a DAW, to its shortcuts).
//
// The host is built on the SDK's interfaces alone (SdkHost.h); the pointer is moved
// and clicked through the server's test extension, as a user's would be.

#include <gtest/gtest.h>

#include "common/NeedsDisplay.h"
#include "common/X11Atoms.h"
#include "host/HostTestSupport.h"
#include "host/SdkHost.h"

#include <X11/keysym.h>

#include <initializer_list>

namespace
{
using namespace Steinberg;
using namespace sdkhost;

/** The calls the test makes as the user and as the host, loaded at run time. */
struct XUser
{
    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    void* xtst = dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);

    template <typename Function>
    Function find (void* library, const char* name) const
    {
        return library != nullptr ? reinterpret_cast<Function> (dlsym (library, name)) : nullptr;
    }

    decltype (&XSetInputFocus) setInputFocus = find<decltype (&XSetInputFocus)> (x11, "XSetInputFocus");
    decltype (&XGetInputFocus) getInputFocus = find<decltype (&XGetInputFocus)> (x11, "XGetInputFocus");
    decltype (&XQueryTree) queryTree = find<decltype (&XQueryTree)> (x11, "XQueryTree");
    decltype (&XFree) free = find<decltype (&XFree)> (x11, "XFree");
    decltype (&XSync) sync = find<decltype (&XSync)> (x11, "XSync");
    decltype (&XTranslateCoordinates) translate =
        find<decltype (&XTranslateCoordinates)> (x11, "XTranslateCoordinates");
    decltype (&XDefaultRootWindow) rootWindow = find<decltype (&XDefaultRootWindow)> (x11, "XDefaultRootWindow");
    using FakeMotion = int (*) (Display*, int, int, int, unsigned long);
    using FakeButton = int (*) (Display*, unsigned int, Bool, unsigned long);
    using FakeKey = int (*) (Display*, unsigned int, Bool, unsigned long);
    FakeMotion fakeMotion = find<FakeMotion> (xtst, "XTestFakeMotionEvent");
    FakeButton fakeButton = find<FakeButton> (xtst, "XTestFakeButtonEvent");
    FakeKey fakeKey = find<FakeKey> (xtst, "XTestFakeKeyEvent");
    decltype (&XKeysymToKeycode) keycodeOf = find<decltype (&XKeysymToKeycode)> (x11, "XKeysymToKeycode");

    bool complete() const
    {
        return setInputFocus != nullptr && getInputFocus != nullptr && queryTree != nullptr && free != nullptr
               && sync != nullptr && translate != nullptr && rootWindow != nullptr && fakeMotion != nullptr
               && fakeButton != nullptr && fakeKey != nullptr && keycodeOf != nullptr;
    }

    /** The first child of a window (the plug-in's window inside the host's), or 0. */
    Window firstChild (Display* d, Window w) const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (queryTree (d, w, &root, &parent, &children, &count) == 0)
            return 0;
        const Window child = count > 0 ? children[0] : 0;
        if (children != nullptr)
            free (children);
        return child;
    }

    /** Whether a window is the ancestor or the window itself. */
    bool isWithin (Display* d, Window w, Window ancestor) const
    {
        while (w != 0 && w != PointerRoot && w != None)
        {
            if (w == ancestor)
                return true;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (queryTree (d, w, &root, &parent, &children, &count) == 0)
                return false;
            if (children != nullptr)
                free (children);
            if (parent == root)
                return false;
            w = parent;
        }
        return false;
    }

    void click (Display* d, Window w, int x, int y) const
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        translate (d, w, rootWindow (d), x, y, &rootX, &rootY, &child);
        fakeMotion (d, -1, rootX, rootY, 0);
        fakeButton (d, 1, True, 0);
        fakeButton (d, 1, False, 0);
        sync (d, False);
    }

    /** Presses and releases the keys, to whichever window has the input focus. */
    void type (Display* d, std::initializer_list<KeySym> keys) const
    {
        for (const auto key : keys)
        {
            const auto code = keycodeOf (d, key);
            fakeKey (d, code, True, 0);
            fakeKey (d, code, False, 0);
        }
        sync (d, False);
    }
};

/** The preset files of that name anywhere under the test's home folder. */
int presetsNamed (const juce::String& name)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .findChildFiles (juce::File::findFiles, true, name + ".*")
        .size();
}

// Where the user clicks, in the plug-in's window: the preset name in the bar of the
// narrow window, and SAVE AS in the open browser of the wide one it widens to.
constexpr int nameX = 156, nameY = 12, saveAsX = 354, saveAsY = 368;
} // namespace

TEST (Vst3TextFieldFocus, TheNameFieldOfSaveAsTakesTheServersInputFocus)
{
    T618_SKIP_WITHOUT_DISPLAY();
    const XUser user;
    if (! user.complete())
        GTEST_SKIP() << "needs the X test extension's library";
    // The preset is saved in the bank the module found when it was first loaded.
    if (! hosttest::inAProcessOfItsOwn())
        return;
    t618test::ensureWindowManagerAtoms();
    const XClient x;
    HostWindow window { x, 1200, 900 };
    HostFrame frame { x, window.getDisplay(), window.get() };
    PluginObjects plugin;
    ASSERT_TRUE (window.valid() && plugin.ready());
    auto* view = plugin.controller->createView (Vst::ViewType::kEditor);
    ASSERT_NE (view, nullptr);
    ASSERT_EQ (view->setFrame (&frame), kResultOk);
    ASSERT_EQ (view->attached (window.parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
    frame.run (400);

    auto* d = window.getDisplay();
    const Window pluginWindow = user.firstChild (d, window.get());
    ASSERT_NE (pluginWindow, 0u);
    user.setInputFocus (d, window.get(), RevertToParent, CurrentTime); // the host holds the keys
    user.sync (d, False);
    frame.run (100);

    user.click (d, pluginWindow, nameX, nameY);
    frame.run (600);
    user.setInputFocus (d, window.get(), RevertToParent, CurrentTime); // and takes them back
    user.sync (d, False);
    frame.run (100);
    user.click (d, pluginWindow, saveAsX, saveAsY);
    frame.run (400);

    // What the user types names the preset, and Return saves it.
    user.type (d, { XK_k, XK_e, XK_y, XK_s, XK_t, XK_y, XK_p, XK_e, XK_d, XK_Return });
    for (int wait = 0; wait < 20 && presetsNamed ("keystyped") == 0; ++wait)
        frame.run (100);
    EXPECT_EQ (presetsNamed ("keystyped"), 1) << "the name field did not take the keys";

    Window focus = 0;
    int revert = 0;
    user.getInputFocus (d, &focus, &revert);
    EXPECT_TRUE (user.isWithin (d, focus, pluginWindow))
        << "the input focus is on 0x" << std::hex << focus << ", not in the plug-in's 0x" << pluginWindow;

    view->removed();
    view->setFrame (nullptr);
    view->release();
}
