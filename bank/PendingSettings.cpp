/*
 * Holds settings writes in memory until they can be carried out. An addition replaces an earlier
 * one of the same key or name, and take() hands over and empties the whole set under one lock, so
 * a write added meanwhile lands in that batch or the next.
 */
#include "bank/PendingSettings.h"

#include <algorithm>

namespace t618::bank
{
void PendingSettings::addValue (const juce::String& key, const juce::String& value)
{
    const std::lock_guard<std::mutex> guard (lock);
    values.set (key, value);
}

void PendingSettings::addStep (const juce::String& name, SettingsStep step)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto same =
        std::find_if (steps.begin(), steps.end(), [&name] (const auto& kept) { return kept.first == name; });
    // A replaced step keeps its first place: adding A, B, A leaves the new A before B.
    if (same != steps.end())
        same->second = std::move (step);
    else
        steps.emplace_back (name, std::move (step));
}

juce::StringPairArray PendingSettings::peekKeptForm()
{
    const std::lock_guard<std::mutex> guard (lock);
    std::vector<KeptStep> kept;
    for (const auto& step : steps)
        if (step.second.kept)
            kept.push_back (*step.second.kept);
    return keptForm (values, kept);
}

PendingSettings::Taken PendingSettings::take()
{
    const std::lock_guard<std::mutex> guard (lock);
    Taken taken;
    taken.values = values;
    for (auto& kept : steps)
        taken.steps.push_back (std::move (kept.second));
    values.clear();
    steps.clear();
    return taken;
}

bool PendingSettings::isEmpty()
{
    const std::lock_guard<std::mutex> guard (lock);
    return values.size() == 0 && steps.empty();
}

void PendingSettings::clear()
{
    // take() locks the mutex itself, and std::mutex is not recursive, so no guard is held here.
    take();
}

PendingSettings& pendingSettings()
{
    static PendingSettings settings;
    return settings;
}
} // namespace t618::bank
