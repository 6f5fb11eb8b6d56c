#pragma once

#include "bank/SettingsFile.h"

#include <mutex>
#include <utility>
#include <vector>

namespace t618::bank
{
/** The writes of the settings file that could not be made yet because another writer
    kept the lock: single values by key (the latest of each) and whole steps by name
    (the latest of each, in the order they were first kept). Any thread. */
class PendingSettings
{
public:
    struct Taken
    {
        juce::StringPairArray values { false };
        std::vector<SettingsStep> steps;
    };

    void addValue (const juce::String& key, const juce::String& value);
    void addStep (const juce::String& name, SettingsStep step);

    /** What is kept now in a kept file's form (keptForm): the values and the steps
        that have a kept form, leaving them kept. */
    juce::StringPairArray peekKeptForm();

    /** Everything kept, leaving nothing. */
    Taken take();
    bool isEmpty();
    void clear();

private:
    std::mutex lock;
    juce::StringPairArray values { false };
    std::vector<std::pair<juce::String, SettingsStep>> steps;
};

/** The process's one set. */
PendingSettings& pendingSettings();
} // namespace t618::bank
