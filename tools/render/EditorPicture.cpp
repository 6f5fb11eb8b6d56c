/*
 * Builds the real editor twice over one display scene, wide and then narrow, and pastes the two
 * snapshots side by side. For each, the window state is set before the editor exists, noise runs
 * through the processor while the analyser and meters are ticked by hand, and the curve is
 * measured at the end. The editor's own timers are called last, so the picture shows what they
 * update.
 */
#include "tools/render/EditorPicture.h"

#include "editor/PluginEditor.h"
#include "model/Identifiers.h"
#include "tools/render/DisplayScene.h"

namespace t618::render
{
namespace
{
const juce::Colour sheetColour (0xff101113);
constexpr int gap = 24;
constexpr double noiseSeconds = 2.0;

/** A machine whose pointer rests on a component of the editor, so the help line speaks. */
gui::EditorEnvironment pointerOn (core::PluginProcessor& processor, std::function<juce::Point<int>()> pointer)
{
    auto env = gui::EditorEnvironment::real (processor);
    // The pointer is worked out anew at each query, so it follows the knob wherever the layout
    // puts it.
    env.componentUnderMouse = [pointer] (juce::Component& window) { return window.getComponentAt (pointer()); };
    env.isMouseButtonDown = [] { return false; };
    // The editor is never put on a desktop, so a real check of its window could not be relied on.
    env.isWindowViewable = [] (juce::Component&) { return true; };
    return env;
}

juce::Image editorIn (DisplayScene& scene, bool wide)
{
    auto& processor = scene.getProcessor();
    auto& state = processor.getWindow().getSessionWindowState();
    state.setLayout (layoutFor (wide));
    state.setHeight ((int) gui::PluginEditor::referenceHeight);
    state.setWidth ((int) (wide ? gui::PluginEditor::wideWidth : gui::PluginEditor::narrowWidth));

    // The environment is needed to build the editor, yet its pointer depends on that editor. The
    // lambda therefore captures this variable by reference, and must not be called until it is
    // filled in below.
    gui::PluginEditor* shown = nullptr;
    auto env = pointerOn (processor,
                          [&shown]
                          {
                              auto& knob = shown->getPanel().getBand (2).gain;
                              return shown->getLocalPoint (&knob, knob.getLocalBounds().getCentre());
                          });
    gui::PluginEditor editor (processor.getEditorParts(), env);
    shown = &editor;
    editor.setVisible (true);

    // Pink noise through the real audio callback, the analyser and meters ticking as they would.
    const int blocksPerTick = juce::jmax (1, (int) (48000.0 / gui::SpectrumAnalyserComponent::tickHz / 512.0));
    // The 48000 and 512 repeat the scene's default rate and block size and have to change with
    // them. Two seconds give 187 blocks; at 30 ticks a second a tick falls on every third, 63 in
    // all.
    for (int block = 0; block < (int) (noiseSeconds * 48000.0 / 512.0); ++block)
    {
        scene.processBlock();
        if (block % blocksPerTick == 0)
        {
            editor.getDisplay().getAnalyser().timerCallback();
            processor.getHousekeeping().tickMeters();
            editor.getPanel().getMeter().timerCallback (gui::IOMeter::tickTimer);
        }
    }
    processor.getCurve().request();
    processor.getHousekeeping().timerCallback (core::Housekeeping::housekeepingTimer);
    editor.getDisplay().refreshCurve();
    editor.getDisplay().timerCallback (gui::IRGraph::settingsTimer);
    for (int tick = 0; tick < 3; ++tick)
    {
        editor.timerCallback (gui::PluginEditor::stateTimer);
        editor.timerCallback (gui::PluginEditor::resizeHelpTimer);
    }
    editor.getPanel().timerCallback (gui::PluginGUI::mainTimer);
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}
} // namespace

juce::Image renderEditorPicture()
{
    DisplayScene scene;
    scene.moveSomeBands();
    // The first editor is gone before the second is built, but both share the scene's processor,
    // so the narrow picture starts from the state the wide one left.
    const auto wide = editorIn (scene, true);
    const auto narrow = editorIn (scene, false);

    juce::Image sheet (juce::Image::RGB, wide.getWidth() + gap + narrow.getWidth(), wide.getHeight(), true);
    juce::Graphics g (sheet);
    g.fillAll (sheetColour);
    g.drawImageAt (wide, 0, 0);
    g.drawImageAt (narrow, wide.getWidth() + gap, 0);
    return sheet;
}
} // namespace t618::render
