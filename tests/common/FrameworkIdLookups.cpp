// The framework's own lookups by id string: of a host parameter in the tree that
// holds them, and of a child of a value tree by a property's value. The test
// programs link with --wrap for each of these functions (tests/CMakeLists.txt), so
// a call from our code passes through here on its way to the framework's; calls the
// framework makes inside its own module are not ours and are not counted.

#include "common/IdLookupCount.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace
{
std::atomic<std::uint64_t> lookups { 0 };

void note() noexcept
{
    lookups.fetch_add (1, std::memory_order_relaxed);
}

using Tree = juce::AudioProcessorValueTreeState;
} // namespace

std::uint64_t t618test::frameworkIdLookups() noexcept
{
    return lookups.load (std::memory_order_relaxed);
}

// The names are the functions' linker names: --wrap works on those.
extern "C"
{
    juce::RangedAudioParameter*
    __real__ZNK4juce28AudioProcessorValueTreeState12getParameterENS_9StringRefE (const Tree*, juce::StringRef);
    juce::RangedAudioParameter*
    __wrap__ZNK4juce28AudioProcessorValueTreeState12getParameterENS_9StringRefE (const Tree* tree, juce::StringRef id)
    {
        note();
        return __real__ZNK4juce28AudioProcessorValueTreeState12getParameterENS_9StringRefE (tree, id);
    }

    std::atomic<float>*
    __real__ZNK4juce28AudioProcessorValueTreeState20getRawParameterValueENS_9StringRefE (const Tree*, juce::StringRef);
    std::atomic<float>*
    __wrap__ZNK4juce28AudioProcessorValueTreeState20getRawParameterValueENS_9StringRefE (const Tree* tree,
                                                                                         juce::StringRef id)
    {
        note();
        return __real__ZNK4juce28AudioProcessorValueTreeState20getRawParameterValueENS_9StringRefE (tree, id);
    }

    juce::NormalisableRange<float>
    __real__ZNK4juce28AudioProcessorValueTreeState17getParameterRangeENS_9StringRefE (const Tree*, juce::StringRef);
    juce::NormalisableRange<float>
    __wrap__ZNK4juce28AudioProcessorValueTreeState17getParameterRangeENS_9StringRefE (const Tree* tree,
                                                                                      juce::StringRef id)
    {
        note();
        return __real__ZNK4juce28AudioProcessorValueTreeState17getParameterRangeENS_9StringRefE (tree, id);
    }

    juce::Value __real__ZNK4juce28AudioProcessorValueTreeState19getParameterAsValueENS_9StringRefE (const Tree*,
                                                                                                    juce::StringRef);
    juce::Value __wrap__ZNK4juce28AudioProcessorValueTreeState19getParameterAsValueENS_9StringRefE (const Tree* tree,
                                                                                                    juce::StringRef id)
    {
        note();
        return __real__ZNK4juce28AudioProcessorValueTreeState19getParameterAsValueENS_9StringRefE (tree, id);
    }

    void __real__ZN4juce28AudioProcessorValueTreeState20addParameterListenerENS_9StringRefEPNS0_8ListenerE (
        Tree*, juce::StringRef, Tree::Listener*);
    void __wrap__ZN4juce28AudioProcessorValueTreeState20addParameterListenerENS_9StringRefEPNS0_8ListenerE (
        Tree* tree, juce::StringRef id, Tree::Listener* listener)
    {
        note();
        __real__ZN4juce28AudioProcessorValueTreeState20addParameterListenerENS_9StringRefEPNS0_8ListenerE (tree, id,
                                                                                                           listener);
    }

    void __real__ZN4juce28AudioProcessorValueTreeState23removeParameterListenerENS_9StringRefEPNS0_8ListenerE (
        Tree*, juce::StringRef, Tree::Listener*);
    void __wrap__ZN4juce28AudioProcessorValueTreeState23removeParameterListenerENS_9StringRefEPNS0_8ListenerE (
        Tree* tree, juce::StringRef id, Tree::Listener* listener)
    {
        note();
        __real__ZN4juce28AudioProcessorValueTreeState23removeParameterListenerENS_9StringRefEPNS0_8ListenerE (tree, id,
                                                                                                              listener);
    }

    juce::ValueTree __real__ZNK4juce9ValueTree20getChildWithPropertyERKNS_10IdentifierERKNS_3varE (
        const juce::ValueTree*, const juce::Identifier&, const juce::var&);
    juce::ValueTree __wrap__ZNK4juce9ValueTree20getChildWithPropertyERKNS_10IdentifierERKNS_3varE (
        const juce::ValueTree* tree, const juce::Identifier& name, const juce::var& value)
    {
        note();
        return __real__ZNK4juce9ValueTree20getChildWithPropertyERKNS_10IdentifierERKNS_3varE (tree, name, value);
    }
}
