#include "bank/UnreadableSettings.h"

#include "bank/NoReplaceMove.h"

#include <mutex>

namespace t618::bank
{
namespace
{
// Far more than one user sets aside in a day; the bound only ends the search.
constexpr int maxNamesTried = 1000;

struct Notice
{
    std::mutex lock;
    juce::String text;
};

Notice& notice()
{
    static Notice n;
    return n;
}

juce::File asideName (const juce::File& file, const juce::String& date, int number)
{
    const auto suffix = number > 1 ? "-" + juce::String (number) : juce::String();
    return file.getSiblingFile (file.getFileNameWithoutExtension() + ".unreadable-" + date + suffix
                                + file.getFileExtension());
}

void leaveNotice (const juce::File& aside)
{
    const std::lock_guard<std::mutex> guard (notice().lock);
    notice().text = "The settings file could not be read, so the settings start from their defaults; it was kept as \""
                    + aside.getFileName() + "\".";
}
} // namespace

juce::File setAsideUnreadableSettings (const juce::File& settingsFile)
{
    const auto date = juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
    for (int number = 1; number <= maxNamesTried; ++number)
    {
        const auto aside = asideName (settingsFile, date, number);
        switch (renameWithoutReplacing (settingsFile, aside))
        {
            case MoveOutcome::moved: leaveNotice (aside); return aside;
            case MoveOutcome::targetTaken: continue;
            case MoveOutcome::sourceMissing:
            case MoveOutcome::failed: return {};
        }
    }
    return {};
}

juce::String takeSettingsNotice()
{
    const std::lock_guard<std::mutex> guard (notice().lock);
    auto text = notice().text;
    notice().text.clear();
    return text;
}

void resetSettingsNoticeForTests()
{
    takeSettingsNotice();
}
} // namespace t618::bank
