#pragma once

#include "editor/PluginEditor.h"
#include "model/Identifiers.h"
#include "tests/editor/FakeEditorInstance.h"

#include <memory>

namespace t618test
{
/** The machine an editor under test sees: a clock the test moves, the mouse, the
    display, whether the window can be seen and the host program. */
struct FakeMachine
{
    juce::uint32 ms = 1000000;
    double hiResMs = 0.0;
    bool mouseDown = false;
    juce::Point<int> mouse { -1000, -1000 };
    juce::Rectangle<int> display { 0, 0, 1920, 1080 };
    bool viewable = true;
    int viewabilityQuestions = 0; // each a round trip to the server in the real window
    juce::String hostPath = "/usr/bin/some-host";
    bool vst3 = false;

    t618::gui::EditorEnvironment environment()
    {
        t618::gui::EditorEnvironment env;
        env.millisecondCounter = [this] { return ms; };
        env.highResolutionMs = [this] { return hiResMs; };
        env.isMouseButtonDown = [this] { return mouseDown; };
        env.componentUnderMouse = [this] (juce::Component& window) { return window.getComponentAt (mouse); };
        env.displayUserArea = [this] (const juce::Component&) { return display; };
        env.isWindowViewable = [this] (juce::Component&)
        {
            ++viewabilityQuestions;
            return viewable;
        };
        env.hostPath = [this] { return hostPath; };
        env.vst3Module = vst3;
        return env;
    }

    void advance (juce::uint32 byMs)
    {
        ms += byMs;
        hiResMs += byMs;
    }
};

/** An instance (the stand-ins of its parts), and an editor on it opened on the
    fake machine. */
template <typename Instance>
struct OpenEditorOn
{
    explicit OpenEditorOn (FakeMachine& m) : machine (m) {}

    t618::gui::PluginEditor& open()
    {
        editor = std::make_unique<t618::gui::PluginEditor> (instance.getEditorParts(), machine.environment());
        editor->setVisible (true); // as the host shows it
        return *editor;
    }

    void close() { editor.reset(); }

    juce::String extra (const juce::String& id)
    {
        return instance.getWindow().getSessionWindowState().getEntryText (id);
    }
    void setExtra (const juce::var& v, const juce::String& id)
    {
        instance.getWindow().getSessionWindowState().setEntry (id, v);
    }

    FakeMachine& machine;
    Instance instance;
    std::unique_ptr<t618::gui::PluginEditor> editor;
};

/** The stand-in of a whole instance, and an editor on it opened on the fake machine. */
using OpenEditor = OpenEditorOn<FakeEditorInstance>;

/** Sets a window state as a restored session would hold it. */
template <typename Instance>
void storeWindow (OpenEditorOn<Instance>& e, int width, int height, int plotter)
{
    e.setExtra (width, t618::ids::wWidth);
    e.setExtra (height, t618::ids::wHeight);
    if (plotter > 0)
        e.setExtra (plotter, t618::ids::plotterBtn);
}
} // namespace t618test
