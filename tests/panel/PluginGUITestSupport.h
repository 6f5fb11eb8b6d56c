#pragma once

#include "ChainsPanelSource.h"
#include "FakePanelSource.h"
#include "common/MessagePump.h"
#include "common/ProcessorValues.h"
#include "common/ReferenceSizes.h"
#include "look/GuiTestSupport.h"
#include "model/ParameterTable.h"
#include "panel/PluginGUI.h"

#include <map>
#include <memory>

namespace t618test
{
/** Counts the changes of one parameter while it lives. */
struct ParameterChangeCounter : juce::AudioProcessorValueTreeState::Listener
{
    ParameterChangeCounter (juce::AudioProcessorValueTreeState& p, const juce::String& parameterId)
        : parameters (p), id (parameterId)
    {
        parameters.addParameterListener (id, this);
    }
    ~ParameterChangeCounter() override { parameters.removeParameterListener (id, this); }
    void parameterChanged (const juce::String&, float) override { ++count; }

    juce::AudioProcessorValueTreeState& parameters;
    const juce::String id;
    int count = 0;
};

/** The gesture begins, ends and value changes the host sees, per parameter, in order. */
struct GestureRecorder : juce::AudioProcessorListener
{
    explicit GestureRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events[index] += "c"; }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events[index] += "["; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events[index] += "]"; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    /** The events of a parameter, with every run of value changes shown as one "c". */
    juce::String of (int parameterIndex)
    {
        auto s = events[parameterIndex];
        while (s.contains ("cc"))
            s = s.replace ("cc", "c");
        return s;
    }
    void clear() { events.clear(); }

    juce::AudioProcessor& processor;
    std::map<int, juce::String> events;
};

/** The panel with the real-time keys and the mouse position in the test's hands,
    and its timers stopped, so each tick runs when the test calls it. */
struct TestPanel : t618::gui::PluginGUI
{
    using PluginGUI::PluginGUI;

    juce::ModifierKeys getRealtimeModifiers() const override { return realtime; }
    juce::Point<int> getMousePositionInPanel() const override { return mouse; }
    using PluginGUI::getHuntBlinkForTests;

    void stopAllTimers()
    {
        for (const int t : { mainTimer, labelTimer, meterTimer })
            stopTimer (t);
    }
    void tick() { timerCallback (mainTimer); }
    /** The user holds keys (or buttons): the server has them, and so has the framework, which saw them go down. */
    void hold (juce::ModifierKeys mods)
    {
        realtime = mods;
        juce::ModifierKeys::currentModifiers = mods;
    }

    juce::ModifierKeys realtime;
    juce::Point<int> mouse { -1, -1 };
};

/** A panel at the reference size, timers stopped, on a stand-in of the instance:
    chains that record, or the real chains where a test follows the panel's edits
    into them. */
template <typename Instance>
struct PanelOn : ::testing::Test
{
    PanelOn()
    {
        panel = std::make_unique<TestPanel> (instance);
        panel->stopAllTimers();
        panel->setSize (t618test::narrowWidth, t618test::referenceHeight);
    }
    ~PanelOn() override { juce::ModifierKeys::currentModifiers = {}; }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        return *instance.getValueTreeState().getParameter (id);
    }
    void setPlain (const juce::String& id, float value) { t618test::setPlain (instance, id, value); }
    float plain (const juce::String& id) { return plainValue (instance, id); }

    /** A press (or release) of the panel's mouse handlers on a component, at a point in it. */
    juce::MouseEvent eventOn (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        return mouseEventAt (c, p, mods);
    }
    void pressOn (juce::Component& c, juce::ModifierKeys mods)
    {
        panel->mouseDown (eventOn (c, c.getLocalBounds().getCentre().toFloat(), mods));
    }
    void releaseOn (juce::Component& c, juce::ModifierKeys mods = {})
    {
        panel->mouseUp (eventOn (c, c.getLocalBounds().getCentre().toFloat(), mods));
    }

    Instance instance;
    std::unique_ptr<TestPanel> panel;
};

/** The panel on the stand-in, whose chains record every call. */
struct PanelFixture : PanelOn<FakePanelSource>
{
    RecordingChains* const recorder = &instance.chains;
};

/** The panel on the real chains, for what it does to them. */
using ChainsPanelFixture = PanelOn<ChainsPanelSource>;

inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier },
    leftButton { juce::ModifierKeys::leftButtonModifier },
    rightShift { juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier },
    ctrlAlt { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier },
    ctrlOnly { juce::ModifierKeys::ctrlModifier }, shiftKey { juce::ModifierKeys::shiftModifier };
} // namespace t618test
