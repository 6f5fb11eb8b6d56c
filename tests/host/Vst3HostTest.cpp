// Loads the built bundle through the framework's VST 3 hosting, as a host would.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#pragma GCC diagnostic pop

#include "common/MessagePump.h"
#include "common/X11Atoms.h"

#include <cmath>
#include <memory>

namespace
{
juce::File bundlePath()
{
    return juce::File (T618_MODULE_FILE).getParentDirectory().getParentDirectory().getParentDirectory();
}

struct Host
{
    juce::VST3PluginFormat format;
    juce::PluginDescription description;

    Host()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundlePath().getFullPathName());
        if (! found.isEmpty())
            description = *found.getFirst();
    }

    std::unique_ptr<juce::AudioPluginInstance> create (double rate = 44100.0, int block = 512)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, rate, block, error);
        EXPECT_TRUE (instance != nullptr) << error;
        return instance;
    }
};

// A VST 3 host sees numeric parameter ids, so parameters are found by their names.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName (100) == name)
            return param;
    return nullptr;
}

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}
} // namespace

TEST (Vst3Host, DescribesItselfAsTheProductDoes)
{
    ASSERT_TRUE (bundlePath().isDirectory()) << bundlePath().getFullPathName();
    Host host;
    EXPECT_EQ (host.description.name, "T618 Solenne");
    EXPECT_EQ (host.description.manufacturerName, "Norvale Circuits");
    EXPECT_EQ (host.description.version, "3.1.5");
    EXPECT_TRUE (host.description.category.contains ("EQ")) << host.description.category;
    EXPECT_TRUE (host.description.category.contains ("Filter")) << host.description.category;
    EXPECT_FALSE (host.description.isInstrument);
    EXPECT_EQ (host.description.numInputChannels, 2);
    EXPECT_EQ (host.description.numOutputChannels, 2);
}

TEST (Vst3Host, AcceptsOnlyMatchingMonoOrStereoBuses)
{
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getBusCount (true), 1);
    EXPECT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p->getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool ok;
    };
    const Case cases[] = { { Set::mono(), Set::mono(), true },
                           { Set::stereo(), Set::stereo(), true },
                           { Set::mono(), Set::stereo(), false },
                           { Set::stereo(), Set::create5point1(), false } };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p->checkBusesLayoutSupported (layout), c.ok)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Vst3Host, ListsTheParametersWithTheirNamesAndTexts)
{
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);

    EXPECT_EQ (p->getParameters().size(), 42);
    juce::StringArray names;
    for (auto* param : p->getParameters())
        names.addIfNotAlreadyThere (param->getName (100));
    EXPECT_EQ (names.size(), 42) << "parameter names must be unique";

    struct Row
    {
        const char* name;
        const char* defaultText;
    };
    const Row rows[] = { { "Bypass", "OFF" },          { "LB Freq", "80" },   { "HMB Freq", "2.5K" },
                         { "LB Gain", "0.0" },         { "HP Freq", "OFF" },  { "LP Freq", "OFF" },
                         { "Main Out", "0.0dB" },      { "Mix", "0% D" },     { "LS SW", "LS ON" },
                         { "HPF Pos", "Post Hammer" }, { "HB Type", "Peak" }, { "LS Gain", "0.00" } };
    for (const auto& r : rows)
    {
        auto* param = findParameter (*p, r.name);
        ASSERT_NE (param, nullptr) << r.name;
        EXPECT_EQ (param->getCurrentValueAsText(), r.defaultText) << r.name;
    }
}

TEST (Vst3Host, SetsValuesByTextAndRestoresState)
{
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);

    auto* freq = findParameter (*p, "HMB Freq");
    auto* lpf = findParameter (*p, "LP Freq");
    auto* ls = findParameter (*p, "LS SW");
    ASSERT_TRUE (freq != nullptr && lpf != nullptr && ls != nullptr);

    freq->setValueNotifyingHost (freq->getValueForText ("4.2k"));
    lpf->setValueNotifyingHost (lpf->getValueForText ("3.5k"));
    ls->setValueNotifyingHost (ls->getValueForText ("LS OFF"));
    EXPECT_EQ (freq->getCurrentValueAsText(), "4.2K");
    EXPECT_EQ (lpf->getCurrentValueAsText(), "3.5K");
    EXPECT_EQ (ls->getCurrentValueAsText(), "LS OFF");

    juce::MemoryBlock state;
    p->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto q = host.create();
    ASSERT_NE (q, nullptr);
    q->setStateInformation (state.getData(), (int) state.getSize());
    t618test::pumpMessages (50);
    EXPECT_EQ (findParameter (*q, "HMB Freq")->getCurrentValueAsText(), "4.2K");
    EXPECT_EQ (findParameter (*q, "LP Freq")->getCurrentValueAsText(), "3.5K");
    EXPECT_EQ (findParameter (*q, "LS SW")->getCurrentValueAsText(), "LS OFF");
}

TEST (Vst3Host, ProcessesAtSeveralRatesAndBlockSizes)
{
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int block : { 32, 512, 1024 })
        {
            p->setPlayConfigDetails (2, 2, rate, block);
            p->prepareToPlay (rate, block);
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            for (int n = 0; n < 8; ++n)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (ch, i, 0.25f * (float) std::sin (0.01 * (i + n * block)));
                // Automate while audio runs, as a host would.
                if (auto* gain = findParameter (*p, "LMB Gain"))
                    gain->setValue ((float) n / 8.0f);
                p->processBlock (buffer, midi);
                ASSERT_TRUE (allFinite (buffer)) << rate << " Hz, block " << block;
            }
            p->releaseResources();
        }
}

TEST (Vst3Host, ReportsTheLatencyAndDelaysAudioByIt)
{
    Host host;
    {
        // Right after creation, before any preparation, the plug-in already reports the
        // 44.1 kHz latency (asked as a host asks it, from the plug-in's audio processor).
        auto fresh = host.create();
        ASSERT_NE (fresh, nullptr);
        struct ComponentOf : juce::ExtensionsVisitor
        {
            Steinberg::Vst::IComponent* component = nullptr;
            void visitVST3Client (const VST3Client& client) override
            {
                component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
            }
        } visitor;
        fresh->getExtensions (visitor);
        auto* component = visitor.component;
        ASSERT_NE (component, nullptr);
        Steinberg::Vst::IAudioProcessor* audio = nullptr;
        ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor_iid, (void**) &audio),
                   Steinberg::kResultOk);
        EXPECT_EQ (audio->getLatencySamples(), 18u);
        audio->release();
    }

    struct Case
    {
        double rate;
        int latency;
    };
    for (const auto& c : { Case { 44100.0, 18 }, Case { 48000.0, 18 }, Case { 96000.0, 12 }, Case { 192000.0, 0 } })
    {
        auto p = host.create (c.rate, 256);
        ASSERT_NE (p, nullptr);
        p->setPlayConfigDetails (2, 2, c.rate, 256);
        p->prepareToPlay (c.rate, 256);
        // The plug-in announces a changed latency through the host's restart call.
        for (int tries = 0; tries < 100 && p->getLatencySamples() != c.latency; ++tries)
            t618test::pumpMessages (10);
        EXPECT_EQ (p->getLatencySamples(), c.latency) << c.rate;

        // An impulse at the default settings: nothing comes out before the latency.
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, 1.0f);
        p->processBlock (buffer, midi);
        ASSERT_TRUE (allFinite (buffer));
        float peak = 0.0f;
        int peakAt = -1;
        for (int i = 0; i < 256; ++i)
        {
            if (i < c.latency)
                EXPECT_LT (std::abs (buffer.getSample (0, i)), 1.0e-9f) << c.rate << " Hz, sample " << i;
            if (std::abs (buffer.getSample (0, i)) > peak)
            {
                peak = std::abs (buffer.getSample (0, i));
                peakAt = i;
            }
        }
        EXPECT_GT (peak, 0.1f) << c.rate;
        EXPECT_GE (peakAt, c.latency) << c.rate;
        p->releaseResources();
    }
}

TEST (Vst3Host, OpensTheEditorWhenADisplayIsThere)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    t618test::ensureWindowManagerAtoms();

    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);
    ASSERT_TRUE (p->hasEditor());
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);
        juce::DocumentWindow window ("T618 Solenne", juce::Colours::black, 0, false);
        window.setContentNonOwned (editor.get(), true);
        window.addToDesktop();
        window.setVisible (true);
        t618test::pumpMessages (300);
        EXPECT_TRUE (window.isShowing());
        window.setVisible (false);
        window.clearContentComponent();
    }
    t618test::pumpMessages (50);
}
