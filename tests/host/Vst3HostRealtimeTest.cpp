// The audio thread as a VST 3 host drives it: the plug-in's own IAudioProcessor::process
// with the host's buffers, parameter changes and transport. Nothing the plug-in does
// there, its VST 3 wrapper included, may allocate. The host side of the counted window
// is this file's fixed-size buffers and change queues, so every allocation counted is
// the plug-in's.
//
// The oversampling switch it automates is made on the plug-in's message thread under
// the callback lock that the wrapper holds around each block. Built with
// ThreadSanitizer (as tests/core/MeterThreadsTest.cpp says; the allocation count then
// reads 0 by construction) the test shows the two never overlap:
//
//   setarch -R cmake --build build-tsan --target t618_tests_host -j3
//   setarch -R xvfb-run -a build-tsan/tests/host/t618_tests_host --gtest_filter='Vst3HostRealtime.*'

#include <gtest/gtest.h>

#include "common/AllocationCounter.h"
#include "common/MessagePump.h"
#include "common/NeedsDisplay.h"
#include "common/SystemCallCounter.h"
#include "common/X11Atoms.h"
#include "host/HostTestSupport.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#pragma GCC diagnostic pop

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

using namespace hosttest;
namespace vst = Steinberg::Vst;

namespace
{
/** One parameter's changes in a block, in fixed storage. */
class FixedValueQueue : public vst::IParamValueQueue
{
public:
    void reset (vst::ParamID newId) noexcept
    {
        id = newId;
        count = 0;
    }

    vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return count; }

    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                            vst::ParamValue& value) override
    {
        if (index < 0 || index >= count)
            return Steinberg::kResultFalse;
        offset = points[(size_t) index].offset;
        value = points[(size_t) index].value;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 offset, vst::ParamValue value,
                                            Steinberg::int32& index) override
    {
        if (count == (Steinberg::int32) points.size())
            return Steinberg::kResultFalse;
        index = count;
        points[(size_t) count++] = { offset, value };
        return Steinberg::kResultTrue;
    }

    // Owned by the test and never handed over, so no reference counting.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Point
    {
        Steinberg::int32 offset;
        vst::ParamValue value;
    };
    vst::ParamID id = 0;
    Steinberg::int32 count = 0;
    std::array<Point, 8> points {};
};

/** A block's parameter changes, in both directions, in fixed storage. */
class FixedParameterChanges : public vst::IParameterChanges
{
public:
    void clear() noexcept { count = 0; }

    void add (vst::ParamID id, Steinberg::int32 offset, vst::ParamValue value)
    {
        Steinberg::int32 index = 0;
        if (auto* queue = addParameterData (id, index))
            queue->addPoint (offset, value, index);
    }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return count; }

    vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return index >= 0 && index < count ? &queues[(size_t) index] : nullptr;
    }

    vst::IParamValueQueue* PLUGIN_API addParameterData (const vst::ParamID& id, Steinberg::int32& index) override
    {
        for (Steinberg::int32 i = 0; i < count; ++i)
            if (queues[(size_t) i].getParameterId() == id)
            {
                index = i;
                return &queues[(size_t) i];
            }
        if (count == (Steinberg::int32) queues.size())
            return nullptr;
        index = count;
        queues[(size_t) count].reset (id);
        return &queues[(size_t) count++];
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::int32 count = 0;
    std::array<FixedValueQueue, 64> queues;
};

vst::ParamID vstIdOf (juce::AudioPluginInstance& p, const char* name)
{
    auto* param = dynamic_cast<juce::HostedAudioProcessorParameter*> (findParameter (p, name));
    EXPECT_NE (param, nullptr) << name;
    return param != nullptr ? (vst::ParamID) param->getParameterID().getLargeIntValue() : 0;
}
/** A host's audio side: automation of ten parameters (the oversampling and Hammer
    switches among them) sent with every block, with the host's buffers, change queues
    and transport in fixed storage. */
class AutomatedBlocks
{
public:
    static constexpr double rate = 48000.0;
    static constexpr int block = 256;

    explicit AutomatedBlocks (juce::AudioPluginInstance& p)
        : automations { { vstIdOf (p, "LMB Gain"), 1, false }, { vstIdOf (p, "HMB Freq"), 3, false },
                        { vstIdOf (p, "Voicing"), 2, false },  { vstIdOf (p, "Mix"), 5, false },
                        { vstIdOf (p, "HB Type"), 7, false },  { vstIdOf (p, "Hammer SW"), 50, true },
                        { vstIdOf (p, "HP SW"), 40, true },    { vstIdOf (p, "Bypass"), 125, true },
                        { vstIdOf (p, "HP Freq"), 11, false }, { vstIdOf (p, "OS"), 100, true } }
    {
        inputBus.numChannels = outputBus.numChannels = 2;
        inputBus.channelBuffers32 = inputPointers;
        outputBus.channelBuffers32 = outputPointers;

        context.state = vst::ProcessContext::kPlaying | vst::ProcessContext::kTempoValid;
        context.sampleRate = rate;
        context.tempo = 120.0;

        data.processMode = vst::kRealtime;
        data.symbolicSampleSize = vst::kSample32;
        data.numSamples = block;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &changesIn;
        data.outputParameterChanges = &changesOut;
        data.processContext = &context;
    }

    /** Block n's changes, input and transport, ready for process(). */
    void prepare (int n, bool last)
    {
        changesIn.clear();
        changesOut.clear();
        for (const auto& a : automations)
            if (n % a.period == 0)
            {
                const int step = n / a.period;
                if (a.toggles)
                    changesIn.add (a.id, 0, (double) (step % 2));
                else
                {
                    // Two points in the block, as a host's ramp sends them.
                    changesIn.add (a.id, 0, 0.5 + 0.4 * std::sin (0.1 * step));
                    changesIn.add (a.id, block / 2, 0.5 + 0.4 * std::sin (0.1 * step + 0.05));
                }
            }
        if (last)
            changesIn.add (automations[0].id, block - 1, 1.0); // the LMB gain to its top

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                input[ch][(size_t) i] = 0.25f * (float) std::sin (0.013 * (n * block + i) + ch);
        context.projectTimeSamples = (Steinberg::int64) n * block;
        context.continousTimeSamples = context.projectTimeSamples;
    }

    /** What the plug-in's answer to the block was: whether it failed, and its non-finite samples. */
    void check (Steinberg::tresult result)
    {
        failedCalls += result != Steinberg::kResultTrue;
        for (const auto& channel : output)
            for (const float x : channel)
                nonFinite += ! std::isfinite (x);
    }

    vst::ProcessData data;
    int failedCalls = 0, nonFinite = 0;

private:
    struct Automation
    {
        vst::ParamID id;
        int period; // blocks between changes
        bool toggles;
    };
    const Automation automations[10];

    std::vector<float> input[2] = { std::vector<float> (block), std::vector<float> (block) };
    std::vector<float> output[2] = { std::vector<float> (block), std::vector<float> (block) };
    float* inputPointers[2] = { input[0].data(), input[1].data() };
    float* outputPointers[2] = { output[0].data(), output[1].data() };
    vst::AudioBusBuffers inputBus {}, outputBus {};
    vst::ProcessContext context {};
    FixedParameterChanges changesIn, changesOut;
};

/** An instance prepared as a host prepares it to play the automated blocks, or none. */
std::unique_ptr<juce::AudioPluginInstance> createPlaying (Host& host)
{
    auto p = host.create (AutomatedBlocks::rate, AutomatedBlocks::block);
    if (p != nullptr)
    {
        p->setPlayConfigDetails (2, 2, AutomatedBlocks::rate, AutomatedBlocks::block);
        p->prepareToPlay (AutomatedBlocks::rate, AutomatedBlocks::block);
    }
    return p;
}

/** The LMB gain in the plug-in's session, where the last block put it. */
double sessionGain (juce::AudioPluginInstance& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    const auto session = sessionOf (state);
    const auto* gain = session != nullptr ? session->getChildByAttribute ("id", "zr_t618_eq2gain_sldr") : nullptr;
    return gain != nullptr ? gain->getDoubleAttribute ("value") : -1.0;
}
} // namespace

// Parameter automation, the oversampling and Hammer switches among it, reaches the
// plug-in with every block; the message thread meanwhile runs as a host's does.
TEST (Vst3HostRealtime, AThousandProcessCallsWithParameterChangesAllocateNothing)
{
    constexpr int blocks = 1000;
    Host host;
    auto p = createPlaying (host);
    ASSERT_NE (p, nullptr);
    PluginAudioProcessor audio (*p);
    ASSERT_NE (audio.get(), nullptr);
    AutomatedBlocks blocksOf (*p);

    std::atomic<bool> done { false };
    int allocations = -1;
    std::thread audioThread (
        [&]
        {
            // The first call on a thread has the dynamic loader set up that thread's copy
            // of the module's thread-local storage (glibc allocates it lazily, once per
            // thread and module): a host's audio thread pays that once, never per block.
            blocksOf.prepare (0, false);
            blocksOf.check (audio->process (blocksOf.data));
            t618test::AllocationCounter counter;
            for (int n = 1; n <= blocks; ++n)
            {
                blocksOf.prepare (n, n == blocks);
                blocksOf.check (audio->process (blocksOf.data));
            }
            allocations = counter.count();
            done = true;
        });
    while (! done.load())
        t618test::pumpMessages (5);
    audioThread.join();

    EXPECT_EQ (allocations, 0) << "heap allocations on the audio thread in " << blocks << " process calls";
    EXPECT_EQ (blocksOf.failedCalls, 0);
    EXPECT_EQ (blocksOf.nonFinite, 0);
    // The changes did reach the plug-in: the last one is in its session.
    EXPECT_DOUBLE_EQ (sessionGain (*p), 12.0);
    p->releaseResources();
}

// The same automation while the plug-in's window opens and closes again and again:
// its controls follow the host's changes, and still nothing the audio thread does
// for them allocates, waits for a lock another thread holds or calls into the
// kernel (the framework's own attachments post a message from there, which writes
// to the message loop's socket), nor while the controls are made or destroyed.
TEST (Vst3HostRealtime, WithTheWindowOpeningAndClosingTheAudioThreadAllocatesAndWaitsForNothing)
{
    T618_SKIP_WITHOUT_DISPLAY();
    if (! t618test::SystemCallCounter::canCount())
        GTEST_SKIP() << "a sanitizer build keeps the allocator and the C library's calls";
    t618test::ensureWindowManagerAtoms();
    constexpr int openings = 13;

    Host host;
    auto p = createPlaying (host);
    ASSERT_NE (p, nullptr);
    PluginAudioProcessor audio (*p);
    ASSERT_NE (audio.get(), nullptr);
    AutomatedBlocks blocksOf (*p);

    std::atomic<bool> stop { false };
    // The blocks that overlap the window's opening or closing, counted among all and
    // printed apart too: the controls made or destroyed then must not make them wait.
    std::atomic<bool> windowChanging { false };
    int blocks = 0, allocations = 0, systemCalls = 0, contendedLocks = 0;
    int changingBlocks = 0, changingSystemCalls = 0, changingContendedLocks = 0;
    long sleeps = 0;
    std::thread audioThread (
        [&]
        {
            blocksOf.prepare (0, false); // the thread's first call sets up its thread-local storage
            blocksOf.check (audio->process (blocksOf.data));
            while (! stop.load())
            {
                ++blocks;
                blocksOf.prepare (blocks, false);
                {
                    // Only the plug-in's call is counted: between blocks this thread
                    // waits, as a host's does for the sound card.
                    const bool changingBefore = windowChanging.load();
                    t618test::AllocationCounter allocationCount;
                    t618test::SystemCallCounter waits;
                    blocksOf.check (audio->process (blocksOf.data));
                    allocations += allocationCount.count();
                    systemCalls += waits.systemCalls();
                    contendedLocks += waits.contendedLocks();
                    sleeps += waits.sleeps();
                    if (changingBefore || windowChanging.load())
                    {
                        ++changingBlocks;
                        changingSystemCalls += waits.systemCalls();
                        changingContendedLocks += waits.contendedLocks();
                    }
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
            blocksOf.prepare (++blocks, true);
            blocksOf.check (audio->process (blocksOf.data));
        });

    t618test::pumpMessages (100); // a while with the window closed
    for (int opening = 0; opening < openings; ++opening)
    {
        windowChanging = true;
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        juce::DocumentWindow window ("T618 Solenne", juce::Colours::black, 0, false);
        window.setContentNonOwned (editor.get(), true);
        window.addToDesktop();
        window.setVisible (true);
        windowChanging = false;
        t618test::pumpMessages (200); // frames run: the controls follow the automation
        windowChanging = true;
        window.setVisible (false);
        window.clearContentComponent();
        editor.reset();
        windowChanging = false;
        t618test::pumpMessages (30);
    }
    stop = true;
    audioThread.join();

    std::cout << "[ counted  ] " << blocks << " blocks: " << allocations << " allocations, " << contendedLocks
              << " contended locks, " << systemCalls << " system calls, " << sleeps << " sleeps; of them "
              << changingBlocks << " blocks while the window opened or closed: " << changingContendedLocks
              << " contended locks, " << changingSystemCalls << " system calls" << std::endl;
    EXPECT_GT (blocks, 1000);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (contendedLocks, 0);
    EXPECT_EQ (systemCalls, 0);
    // Printed, not asserted here: a page the kernel must fetch also counts as a sleep,
    // and on a loaded machine one came once in four runs with no call or lock behind it.
    (void) sleeps;
    EXPECT_EQ (blocksOf.failedCalls, 0);
    EXPECT_EQ (blocksOf.nonFinite, 0);
    EXPECT_DOUBLE_EQ (sessionGain (*p), 12.0);
    p->releaseResources();
}
