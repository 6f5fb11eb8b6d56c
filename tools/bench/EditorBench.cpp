// What an open plug-in window costs the host's message thread while audio runs.
//
// BM_OpenEditorLoad/<layout>: the message thread's share of one core over three
// seconds with audio running in real time on another thread and pink noise through
// the analyser: no window (0), the whole editor open in a window in the narrow (1)
// or the wide (2) layout. Needs an X display (xvfb-run). The wide layout carries
// the EQ display and its analyser; the narrow one the panel, meters and help line.

#include <benchmark/benchmark.h>

#include "core/ReferenceGeometry.h"
#include "editor/HelpLineText.h"
#include "editor/HelpTextCollection.h"
#include "editor/PluginEditor.h"
#include "model/Identifiers.h"
#include "tests/common/X11Atoms.h"
#include "tools/bench/MessageThreadLoad.h"
#include "tools/render/DisplayScene.h"

#include <memory>

using namespace t618;

namespace
{
void BM_OpenEditorLoad (benchmark::State& state)
{
    t618test::ensureWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI gui;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("no X display (run under xvfb-run)");
        return;
    }
    {
        const int layout = (int) state.range (0);
        render::DisplayScene scene;
        scene.moveSomeBands();
        scene.measureCurve();
        // The scene's own display stands aside: the editor's drains the analyser.
        scene.getGraph().setPlotShown (false);
        scene.getGraph().setPaused (true);

        std::unique_ptr<juce::DocumentWindow> frame;
        std::unique_ptr<gui::PluginEditor> editor;
        if (layout != 0)
        {
            auto& processor = scene.getProcessor();
            processor.getWindow().getSessionWindowState().setEntry (ids::plotterBtn, layout);
            processor.getWindow().getSessionWindowState().setEntry (ids::wHeight,
                                                                    (int) core::ReferenceGeometry::referenceHeight);
            editor = std::make_unique<gui::PluginEditor> (processor.getEditorParts());
            frame = std::make_unique<juce::DocumentWindow> ("T618 Solenne", juce::Colours::black, 0);
            frame->setContentNonOwned (editor.get(), true);
            frame->setVisible (true);
        }

        for (auto _ : state)
            state.counters["message_thread_percent"] = t618bench::messageThreadPercent (scene, 1500, 3000);

        if (frame != nullptr)
            frame->clearContentComponent();
        editor.reset();
    }
}
BENCHMARK (BM_OpenEditorLoad)
    ->ArgName ("layout")
    ->Arg (0)
    ->Arg (1)
    ->Arg (2)
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
// What the first window of a process spends once: every help text the line can
// show, and the font height at which they all fit.
void BM_CollectHelpTexts (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::PluginProcessor processor;
    for (auto _ : state)
        state.counters["texts"] = (double) gui::collectAllHelpTexts (processor.getView()).size();
}
BENCHMARK (BM_CollectHelpTexts)->Unit (benchmark::kMillisecond)->Iterations (3);

void BM_FitHelpFont (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::PluginProcessor processor;
    const auto texts = gui::collectAllHelpTexts (processor.getView());
    const juce::Font font (gui::FontLookAndFeel::getShared()->mediumTypeface);
    for (auto _ : state)
        state.counters["height"] = gui::HelpLineText::fitFontHeight (texts, font);
}
BENCHMARK (BM_FitHelpFont)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace

namespace
{
// What the window's own periodic work costs in a second when nothing changes: the
// ticks of its timers for one second (state at 10 Hz, help line and resizes at
// about 33 Hz, display check at 2 Hz), called directly. BM_EditorIdleSecond/pointer:
// the pointer outside the window (0) or resting on the LB gain knob (1). The
// wake-ups themselves are not in it: tools/window-cost.sh measures those beside
// the host.
void BM_EditorIdleSecond (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::PluginProcessor processor;
    auto environment = gui::EditorEnvironment::real (processor);
    juce::Component* under = nullptr;
    environment.componentUnderMouse = [&under] (juce::Component&) { return under; };
    environment.isWindowViewable = [] (juce::Component&) { return true; };
    gui::PluginEditor editor (processor.getEditorParts(), environment);
    if (state.range (0) != 0)
        under = &editor.getPanel().getBand (0).gain;

    constexpr int stateTicks = 10, helpTicks = 33, displayTicks = 2;
    for (auto _ : state)
    {
        for (int i = 0; i < helpTicks; ++i)
        {
            if (i < stateTicks)
                editor.timerCallback (gui::PluginEditor::stateTimer);
            if (i < displayTicks)
                editor.timerCallback (gui::PluginEditor::displayTimer);
            editor.timerCallback (gui::PluginEditor::resizeHelpTimer);
        }
    }
}
BENCHMARK (BM_EditorIdleSecond)->ArgName ("pointer")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace
