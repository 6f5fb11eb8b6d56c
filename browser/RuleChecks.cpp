/*
 * Turns a bank rule's answer into a bool and, on a refusal, a message in the same call, so callers
 * can chain the checks and simply return.
 */
#include "browser/RuleChecks.h"

#include "bank/PresetRules.h"
#include "browser/PresetNames.h"

namespace t618::gui
{
bool passesRule (const juce::String& problem, BrowserHost& host)
{
    if (problem.isNotEmpty())
        host.showMessage (capitalizeFirst (problem));
    return problem.isEmpty();
}

bool checkDescription (const juce::String& text, BrowserHost& host)
{
    return passesRule (bank::describeDescriptionOverflow (text), host);
}

bool checkTags (const juce::String& text, BrowserHost& host)
{
    return passesRule (bank::validateTagList (text), host);
}
} // namespace t618::gui
