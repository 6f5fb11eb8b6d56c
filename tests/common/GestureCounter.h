/*
 * Registers one listener on every parameter of a processor for its own lifetime, tallies the
 * callbacks by parameter index, and answers queries by id by first turning the id into that index.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <set>

namespace t618test
{
/** Counts the host gestures every parameter of a processor begins and ends, and
    which parameters changed, while it lives. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* param : processor.getParameters())
            param->addListener (this);
    }
    // The processor must outlive this counter, because the destructor walks its parameters again
    // through the stored reference.
    ~GestureCounter() override
    {
        for (auto* param : processor.getParameters())
            param->removeListener (this);
    }
    void parameterValueChanged (int index, float) override { changed.insert (index); }
    // A missing map entry starts at 0, so a parameter's first begin makes begins[index] 1 and
    // leaves ends untouched.
    void parameterGestureChanged (int index, bool starting) override
    {
        (starting ? begins : ends)[index]++;
        (starting ? totalBegins : totalEnds)++;
    }
    int beginsOf (const juce::String& id) const { return countOf (begins, id); }
    int endsOf (const juce::String& id) const { return countOf (ends, id); }
    int indexOf (const juce::String& id) const
    {
        for (auto* param : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param);
                withId != nullptr && withId->paramID == id)
                return param->getParameterIndex();
        // No callback from a listed parameter carries -1, so countOf() answers 0 for an unknown
        // id.
        return -1;
    }
    int countOf (const std::map<int, int>& m, const juce::String& id) const
    {
        const auto it = m.find (indexOf (id));
        return it == m.end() ? 0 : it->second;
    }

    juce::AudioProcessor& processor;
    // Nothing here is locked: read these only while no other thread is changing parameters.
    std::map<int, int> begins, ends;
    std::set<int> changed;
    int totalBegins = 0, totalEnds = 0;
};
} // namespace t618test
