/*
 * Checks a PluginProcessor from outside: its fixed answers to a host, the channel layouts it
 * accepts, the way parameter values reach the main chain, and its destruction on a worker thread.
 * Values go in through the value tree's parameters or a direct parameterChanged call and are read
 * back from the chain's controls. The destruction tests hand the processor a factory holding a
 * probe, which writes the lock state into an atomic that outlives the processor. There the test
 * thread acts as the message thread, so whether it blocks or pumps decides how the destructor
 * ends.
 */
#include <gtest/gtest.h>

#include "common/MessagePump.h"
#include "core/PluginProcessor.h"
#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

#include <atomic>
#include <limits>
#include <memory>
#include <thread>

using namespace t618;
using namespace t618::core;
using namespace t618::dsp;

TEST (ProcessorLifecycle, FixedAnswers)
{
    PluginProcessor p;
    EXPECT_EQ (p.getName(), "T618 Solenne");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    // Index 5 lies outside the single program, so the call must leave the current program at 0.
    p.setCurrentProgram (5);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default") << "an empty name shows as a blank program in hosts";
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getEditorParts().platformName, "Linux");
}

TEST (ProcessorLifecycle, BusLayouts)
{
    PluginProcessor p;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool ok;
    };
    const Case cases[] = { { Set::mono(), Set::mono(), true },
                           { Set::stereo(), Set::stereo(), true },
                           { Set::mono(), Set::stereo(), false },
                           { Set::stereo(), Set::mono(), false },
                           { Set::stereo(), Set::create5point1(), false },
                           { Set::disabled(), Set::stereo(), false } };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.ok)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorLifecycle, PrepareStoresTheSpecAndForwardsEveryParameter)
{
    PluginProcessor p;
    auto& tree = p.getValueTreeState();
    // A value changed behind the listener's back reaches the chain with the next prepare.
    tree.getParameter (ids::mixSldr)->setValueNotifyingHost (0.5f);
    // The listener has already carried the new mix to the chain. Writing 0 straight into the
    // controls makes the two disagree, so the 50 read at the end can only come from prepareToPlay.
    p.getChains().getMain().controls.store (param::mix, 0.0f);

    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (p.getChains().getPreparedSpec().sampleRate, 48000.0);
    EXPECT_EQ (p.getChains().getPreparedSpec().maximumBlockSize, 256u);
    EXPECT_EQ (p.getChains().getPreparedSpec().numChannels, 2u);
    EXPECT_EQ (p.getPreparation().getBlockSize(), 256);
    EXPECT_EQ (p.getPreparation().getSampleRate(), 48000.0);
    EXPECT_EQ (p.getPreparation().getGuiSampleRate(), 48000.0);
    EXPECT_EQ (p.getChains().getRates().getSampleRate(), 48000.0);
    EXPECT_FLOAT_EQ (p.getChains().getMain().controls.get (param::mix), 50.0f);
}

TEST (ProcessorLifecycle, ParameterChangesReachTheMainChainAtOnce)
{
    PluginProcessor p;
    auto* gain = p.getValueTreeState().getParameter (ids::eq3GainSldr);
    gain->setValueNotifyingHost (gain->convertTo0to1 (6.0f));
    // bandGain counts from zero, so index 2 is the band that eq3GainSldr drives; its flag lies at
    // the same offset from flagBandGain0.
    EXPECT_FLOAT_EQ (p.getChains().getMain().controls.get (param::bandGain (2)), 6.0f);
    EXPECT_FLOAT_EQ (p.getChains().getMain().effectiveGain[2].get(), 6.0f);
    EXPECT_TRUE (p.getChains().getMain().takeFlag (ChainControls::flagBandGain0 + 2));
}

TEST (ProcessorLifecycle, NonFiniteParameterValueIsResetToItsDefault)
{
    PluginProcessor p;
    auto& chain = p.getChains().getMain();
    chain.controls.store (param::mix, 12.0f);
    // The direct call leaves the tree's own parameter finite, so the test meets only what
    // parameterChanged does with the value.
    p.parameterChanged (param::mix, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (chain.controls.get (param::mix), 12.0f) << "the chain keeps its previous value";
    EXPECT_NE (p.getRepairs().getBadParameterMask(), 0u);

    auto* mix = p.getValueTreeState().getParameter (ids::mixSldr);
    // Moves the parameter off its default so that the reset becomes visible. The timer callback is
    // then called by hand, without waiting for a timer.
    mix->setValueNotifyingHost (0.7f);
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_EQ (p.getRepairs().getBadParameterMask(), 0u);
    EXPECT_FLOAT_EQ (mix->getValue(), mix->getDefaultValue());
    EXPECT_FLOAT_EQ (chain.controls.get (param::mix), 0.0f);
}

namespace
{
// Records, when it goes, whether its thread then held the message-manager lock. Held
// only by the editor factory handed to the processor, it goes with the processor's
// members, after the destructor's body.
struct LockProbe
{
    explicit LockProbe (std::atomic<int>& flag) : heldWhenDestroyed (flag) {}

    std::atomic<int>& heldWhenDestroyed;

    ~LockProbe()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        // The condition covers the whole && expression, so a missing message manager counts as 0.
        // Either result replaces the -1 the tests start from.
        heldWhenDestroyed = mm != nullptr && mm->currentThreadHasLockedMessageManager() ? 1 : 0;
    }
};

PluginProcessor* makeProcessorWithProbe (std::atomic<int>& heldWhenDestroyed)
{
    // The local pointer goes when this function returns, which leaves the lambda's copies as the
    // only owners of the probe.
    auto probe = std::make_shared<LockProbe> (heldWhenDestroyed);
    return new PluginProcessor ([probe] (PluginProcessor&) -> juce::AudioProcessorEditor* { return nullptr; });
}
} // namespace

TEST (ProcessorLifecycle, DestructionFromAWorkerWhileTheMessageThreadIsStuckCompletes)
{
    // The test thread is the message thread and stays blocked in join(): the
    // destructor must give up waiting after about 500 ms, without the lock.
    std::atomic<int> held { -1 };
    auto* p = makeProcessorWithProbe (held);
    const auto start = juce::Time::getMillisecondCounter();
    std::thread worker ([p] { delete p; });
    worker.join();
    const auto elapsed = juce::Time::getMillisecondCounter() - start;
    // The lower bound sits 50 ms under the expected wait to allow for clock rounding; the upper
    // one is wide enough for a busy machine.
    EXPECT_GE (elapsed, 450u);
    EXPECT_LT (elapsed, 5000u);
    EXPECT_EQ (held.load(), 0);
    t618test::pumpMessages (20); // the posted answer arrives late and finds nobody waiting
}

TEST (ProcessorLifecycle, DestructionFromAWorkerWithALiveMessageThreadTakesTheLock)
{
    std::atomic<int> held { -1 };
    auto* p = makeProcessorWithProbe (held);
    std::atomic<bool> done { false };
    std::thread worker (
        [p, &done]
        {
            delete p;
            done = true;
        });
    // The worker gets the lock only if this thread keeps handling messages, so it pumps until the
    // deletion is done. The limit of 5 seconds ends the pumping if that never happens.
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! done && juce::Time::getMillisecondCounter() < end)
        t618test::pumpMessages (5);
    worker.join();
    ASSERT_TRUE (done.load());
    EXPECT_EQ (held.load(), 1) << "the members went without the message-manager lock";
}
