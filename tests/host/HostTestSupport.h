#pragma once

// The built bundle loaded through the framework's VST 3 hosting, as a host loads it.

#include <gtest/gtest.h>

#include "common/NeedsDisplay.h"
#include "common/X11Atoms.h"

#include <juce_audio_processors/juce_audio_processors.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#pragma GCC diagnostic pop

#include <memory>

namespace hosttest
{
inline juce::File bundlePath()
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
inline juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName (100) == name)
            return param;
    return nullptr;
}

/** The plug-in module reads the user's files (the settings, the bank root) once per
    process, when it is first loaded, and keeps what it read. A test that sets such
    files up for the module runs in a process of its own, which loads the module
    afresh: there this answers true and the test goes on; in the calling process it
    runs that process (with the environment's variables, "NAME=value", added), fails the
    test when it failed, and answers false. */
inline bool inAProcessOfItsOwn (const juce::StringArray& environment = {})
{
    if (juce::SystemStats::getEnvironmentVariable ("T618_HOST_OWN_PROCESS", {}) == "1")
        return true;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::StringArray command { "/usr/bin/env", "T618_TEST_KEEP_ENV=1", "T618_HOST_OWN_PROCESS=1" };
    command.addArray (environment);
    command.add (self.getFullPathName());
    command.add (juce::String ("--gtest_filter=") + test->test_suite_name() + "." + test->name());
    juce::ChildProcess child;
    const bool started = child.start (command);
    EXPECT_TRUE (started);
    if (started)
    {
        const auto output = child.readAllProcessOutput();
        EXPECT_EQ (child.getExitCode(), 0u) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    }
    return false;
}

/** The user's last layout in the per-user settings file, as the editor stores it: a
    module loaded afterwards in the process opens its window in it. */
inline void storeLastLayout (bool wide)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "T618 Solenne_Globals";
    options.filenameSuffix = "settings";
    options.folderName = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile ("Norvale Circuits/T618 Solenne/Settings")
                             .getFullPathName();
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile settings (options);
    settings.setValue ("iir_analyser_open", wide ? 1 : 0);
    ASSERT_TRUE (settings.save());
}

/** Our own session chunk inside the host's state blob (the component's state). */
inline std::unique_ptr<juce::XmlElement> sessionOf (const juce::MemoryBlock& hostState)
{
    auto host = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (host == nullptr || host->getChildByName ("IComponent") == nullptr)
        return {};
    juce::MemoryBlock chunk;
    if (! chunk.fromBase64Encoding (host->getChildByName ("IComponent")->getAllSubText()))
        return {};
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

/** The plug-in's own audio processor interface, asked for as a host asks for it; released with the object. */
class PluginAudioProcessor
{
public:
    explicit PluginAudioProcessor (juce::AudioPluginInstance& instance)
    {
        struct ComponentOf : juce::ExtensionsVisitor
        {
            Steinberg::Vst::IComponent* component = nullptr;
            void visitVST3Client (const VST3Client& client) override
            {
                component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
            }
        } visitor;
        instance.getExtensions (visitor);
        if (visitor.component != nullptr
            && visitor.component->queryInterface (Steinberg::Vst::IAudioProcessor_iid, (void**) &audio)
                   != Steinberg::kResultOk)
            audio = nullptr;
    }

    ~PluginAudioProcessor()
    {
        if (audio != nullptr)
            audio->release();
    }

    Steinberg::Vst::IAudioProcessor* get() const noexcept { return audio; }
    Steinberg::Vst::IAudioProcessor* operator->() const noexcept { return audio; }

    PluginAudioProcessor (const PluginAudioProcessor&) = delete;
    PluginAudioProcessor& operator= (const PluginAudioProcessor&) = delete;

private:
    Steinberg::Vst::IAudioProcessor* audio = nullptr;
};
} // namespace hosttest

/** The opening of a window test that runs in a process of its own: skipped without a
    display; in the test program, runs the test in a child and returns; in the child,
    makes the window manager's atoms first. */
#define T618_WINDOW_TEST_IN_OWN_PROCESS() \
    T618_SKIP_WITHOUT_DISPLAY();          \
    if (! hosttest::inAProcessOfItsOwn()) \
        return;                           \
    t618test::ensureWindowManagerAtoms()
