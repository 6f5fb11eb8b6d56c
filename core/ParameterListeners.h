#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "model/ParameterTable.h"

#include <functional>
#include <memory>
#include <vector>

namespace t618::core
{
/** Hears every host parameter through a listener of its own that knows the row:
    a change arrives by param::Index, and its id is never looked up again. The tree
    calls them on whatever thread changed the value (the audio thread for host
    automation), after it has taken the new value. */
class ParameterListeners
{
public:
    /** Takes a row's new plain value; it must take no lock and allocate nothing. */
    using Receiver = std::function<void (param::Index, float)>;

    ParameterListeners (juce::AudioProcessorValueTreeState& tree, Receiver receiver);
    ~ParameterListeners();

private:
    class Row final : public juce::AudioProcessorValueTreeState::Listener
    {
    public:
        Row (param::Index i, const Receiver& r) : index (i), receiver (r) {}
        void parameterChanged (const juce::String&, float newValue) override { receiver (index, newValue); }

    private:
        const param::Index index;
        const Receiver& receiver;
    };

    juce::AudioProcessorValueTreeState& tree;
    const Receiver receiver;
    std::vector<std::unique_ptr<Row>> rows;

    JUCE_DECLARE_NON_COPYABLE (ParameterListeners)
};
} // namespace t618::core
