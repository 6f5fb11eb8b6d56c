#pragma once

#include "common/StubProcessor.h"
#include "core/HostParameters.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

namespace t618test
{
/** The host parameters of the parameter table on a processor that does nothing:
    what a window part edits, without an instance or a chain behind it. A text
    that depends on another value (a band gain's) reads that one as 0. */
struct TableParameters
{
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (const auto& spec : t618::parameterTable())
            layout.add (t618::core::makeHostParameter (spec, nullptr));
        return layout;
    }

    StubProcessor holder;
    juce::AudioProcessorValueTreeState parameters { holder, nullptr, juce::Identifier (t618::ids::stateType),
                                                    makeLayout() };
};
} // namespace t618test
