/*
 * Gathers the distinct texts the help can produce by writing it for many settings. Fixed texts go
 * in first; then each recorded parameter is swept through its candidates with the others at their
 * defaults, and finally all are mixed at random. The sweeps cover single values, the mixes reach
 * wordings that depend on several values at once.
 */
#include "editor/HelpTextCollection.h"

#include "editor/HelpSnapshot.h"
#include "editor/HelpTopics.h"
#include "panel/ControlHelp.h"

#include <unordered_set>
#include <vector>

namespace t618::gui
{
namespace
{
constexpr int maxStepsSwept = 15;
constexpr int evenPositions = 8;
constexpr int randomMixes = 256;
// A fixed seed gives the same mixes, and so the same list, on every run.
constexpr juce::int64 randomSeed = 1058;

struct Recorded
{
    juce::String id;
    float defaultValue = 0.0f;
    juce::Array<float> candidates;
};

/** Texts in first-seen order, each once. */
struct DistinctTexts
{
    juce::StringArray texts;
    std::unordered_set<juce::String> seen;

    void add (const juce::String& text)
    {
        if (seen.insert (text).second)
            texts.add (text);
    }
};

void addTopics (DistinctTexts& texts, const juce::Array<int>& topics, const HelpValues& values)
{
    for (int topic : topics)
        texts.add (joinControlHelp (makeControlHelp (topic, values)));
}

HelpValues snapshotOf (const std::vector<Recorded>& recorded)
{
    HelpValues values;
    for (const auto& r : recorded)
        values.set (r.id, r.defaultValue);
    return values;
}
} // namespace

juce::Array<float> helpCandidateValues (const juce::RangedAudioParameter& parameter)
{
    juce::Array<float> values;
    if (parameter.isBoolean())
    {
        values.addArray ({ 0.0f, 1.0f });
        return values;
    }

    const auto& range = parameter.getNormalisableRange();
    const float d = range.interval, lo = range.start, hi = range.end;
    // A range of 0 to 3 in steps of 1 gives 3 intervals and takes this path, yielding 0, 1, 2 and
    // 3. The half step of slack in the loop keeps rounding from dropping the last value.
    if (d > 0.0f && (hi - lo) / d <= (float) maxStepsSwept)
    {
        for (int i = 0; lo + (float) i * d <= hi + d / 2.0f; ++i)
            values.add (lo + (float) i * d);
        return values;
    }

    // Evenly spaced in normalised position, so a skewed range is sampled along its own curve.
    for (int i = 0; i <= evenPositions; ++i)
        values.add (range.convertFrom0to1 ((float) i / (float) evenPositions));
    // Even positions can miss zero: a linear range of -6 to 12 steps from -1.5 to 0.75. Where zero
    // is already there, the repeat only costs time, as equal texts are dropped later.
    if (lo < 0.0f && 0.0f < hi)
        values.add (0.0f);
    return values;
}

juce::StringArray collectAllHelpTexts (const core::HelpSource& source)
{
    DistinctTexts texts;
    for (const auto& text : getFixedHelpTexts())
        texts.add (text);
    texts.add (huntingHelpText);

    // Only tells which ids the texts read; its current values are not used, so the result does not
    // depend on the present settings.
    HelpValues base;
    collectHelpValues (source, base);

    juce::Array<int> topics;
    std::vector<Recorded> recorded;
    const auto& rows = source.getParameterRows();
    for (int index = 0; index < param::count; ++index)
    {
        auto* parameter = &rows.parameter (param::Index (index));
        const auto id = parameter->getParameterID();
        if (const int topic = getHelpTopicForParameter (id); topic != -1)
            topics.addIfNotAlreadyThere (topic);
        if (base.find (id).has_value())
            recorded.push_back (
                { id, parameter->convertFrom0to1 (parameter->getDefaultValue()), helpCandidateValues (*parameter) });
    }

    const auto defaults = snapshotOf (recorded);
    for (const auto& r : recorded)
        for (float candidate : r.candidates)
        {
            auto values = defaults;
            values.set (r.id, candidate); // replaces the default: the first entry of an id counts
            // All topics are written again for each candidate, since one value may change the help
            // of another control.
            addTopics (texts, topics, values);
        }

    juce::Random random (randomSeed);
    for (int round = 0; round < randomMixes; ++round)
    {
        HelpValues values;
        for (const auto& r : recorded)
            values.set (r.id, r.candidates[random.nextInt (r.candidates.size())]);
        addTopics (texts, topics, values);
    }

    auto all = texts.texts;
    // Passing true also removes texts made only of whitespace.
    all.removeEmptyStrings (true);
    return all;
}
} // namespace t618::gui
