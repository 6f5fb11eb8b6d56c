#pragma once

#include "common/MessagePump.h"
#include "core/PluginProcessor.h"
#include "look/GuiTestSupport.h"
#include "model/ParameterTable.h"
#include "panel/PluginGUI.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace t618test
{
using t618::core::WindowChains;

/** Chains that keep their state in plain values and record every call, in order. */
struct RecordingChains : WindowChains
{
    RecordingChains()
    {
        for (int c = 0; c < numChains; ++c)
            for (int b = 0; b < t618::param::numBands; ++b)
                storedGains[c][b] = 1.5f * (float) (b + 1) + (float) c; // distinct per chain and band
    }

    void setHuntBand (int chain, int band) override
    {
        huntBand[chain] = band;
        record ("huntBand", chain, juce::String (band));
    }
    int getHuntBand (int chain) const override { return huntBand[chain]; }
    void exchangeHuntMode (int chain, int mode) override
    {
        huntMode[chain] = mode;
        record ("huntMode", chain, juce::String (mode));
    }
    int getHuntMode (int chain) const override { return huntMode[chain]; }
    /** The band gains as stored here; every other parameter 0. */
    float getStoredValue (int chain, int parameterIndex) const override
    {
        for (int b = 0; b < t618::param::numBands; ++b)
            if (t618::param::bandGain (b) == parameterIndex)
                return storedGains[chain][b];
        return 0.0f;
    }
    void setParameter (int chain, t618::param::Index index, float value) override
    {
        record ("set", chain, *t618::parameterSpec (index).id + "=" + juce::String (value));
    }
    void setSectionEngaged (int chain, const juce::String& id, int value) override
    {
        if (isSwitchable (id)) // like the chains: an id without a flag changes nothing
            flags[chain][id] = value;
        record ("engage", chain, id + "=" + juce::String (value));
    }
    int getEngageFlag (int chain, const juce::String& id) const override
    {
        const auto f = flags[chain].find (id);
        return f == flags[chain].end() ? 1 : f->second;
    }
    void setSolo (int band, bool alone) override
    {
        calls.push_back ("solo " + juce::String (band) + (alone ? " alone" : ""));
    }
    float takeOpAmpPeak() override
    {
        const float v = opAmpPeak;
        opAmpPeak = -100.0f;
        return v;
    }
    void requestCurveRefresh() override { calls.push_back ("remeasure"); }

    static bool isSwitchable (const juce::String& id)
    {
        for (const auto* s : t618::gui::SwitchOutSections::switchableControls())
            if (*s == id)
                return true;
        return false;
    }

    void record (const char* what, int chain, const juce::String& detail)
    {
        calls.push_back (juce::String (what) + " " + (chain == mainChain ? "main" : "iir") + " " + detail);
    }

    /** The calls recorded since the last take. */
    std::vector<juce::String> take() { return std::exchange (calls, {}); }

    int huntBand[numChains] { 0, 0 };
    int huntMode[numChains] { 2, 2 };
    float storedGains[numChains][t618::param::numBands] {};
    std::map<juce::String, int> flags[numChains];
    float opAmpPeak = -100.0f;
    std::vector<juce::String> calls;
};

/** Counts the changes of one parameter while it lives. */
struct ParameterChangeCounter : juce::AudioProcessorValueTreeState::Listener
{
    ParameterChangeCounter (t618::core::PluginProcessor& p, const juce::String& parameterId)
        : processor (p), id (parameterId)
    {
        processor.getValueTreeState().addParameterListener (id, this);
    }
    ~ParameterChangeCounter() override { processor.getValueTreeState().removeParameterListener (id, this); }
    void parameterChanged (const juce::String&, float) override { ++count; }

    t618::core::PluginProcessor& processor;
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

/** A processor and a panel of it at the reference size, timers stopped. */
struct PanelFixture : ::testing::Test
{
    explicit PanelFixture (bool recording = false)
    {
        if (recording)
        {
            ownChains = std::make_unique<RecordingChains>();
            recorder = ownChains.get();
            panel = std::make_unique<TestPanel> (processor, *ownChains);
        }
        else
            panel = std::make_unique<TestPanel> (processor);
        panel->stopAllTimers();
        panel->setSize (372, 689);
    }
    ~PanelFixture() override { juce::ModifierKeys::currentModifiers = {}; }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        return *processor.getValueTreeState().getParameter (id);
    }
    void setPlain (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }
    float plain (const juce::String& id) { return processor.getValueTreeState().getRawParameterValue (id)->load(); }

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

    t618::core::PluginProcessor processor;
    std::unique_ptr<RecordingChains> ownChains;
    RecordingChains* recorder = nullptr;
    std::unique_ptr<TestPanel> panel;
};

struct RecordingPanelFixture : PanelFixture
{
    RecordingPanelFixture() : PanelFixture (true) {}
};

inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier },
    leftButton { juce::ModifierKeys::leftButtonModifier },
    rightShift { juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier },
    ctrlAlt { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier },
    ctrlOnly { juce::ModifierKeys::ctrlModifier }, shiftKey { juce::ModifierKeys::shiftModifier };
} // namespace t618test
