// Host automation reaches the chain by the parameter's index: the change looks up
// no parameter by its id string, on the audio thread or any other.

#include "common/IdLookupCount.h"
#include "core/PluginProcessor.h"
#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <thread>

using namespace t618;

TEST (HostIdLookups, AutomationOfOneParameterLooksUpNoId)
{
    core::PluginProcessor p;
    p.setRateAndBufferSizeDetails (44100.0, 512);
    p.prepareToPlay (44100.0, 512);
    auto* gain = p.getValueTreeState().getParameter (ids::eq2GainSldr);
    const float normalised = gain->convertTo0to1 (-4.0f);

    std::uint64_t lookups = 1;
    std::thread audio (
        [&]
        {
            lookups = t618test::idLookupsOf (
                [&]
                {
                    gain->setValue (normalised);
                    gain->sendValueChangedMessageToListeners (normalised);
                });
        });
    audio.join();
    EXPECT_EQ (lookups, 0u);
    EXPECT_FLOAT_EQ (p.getChains().getMain().controls.get (param::bandGain (1)), -4.0f)
        << "the change reached the chain";
}
