#include "bank/UnreadableSettings.h"

#include "bank/AtomicReplace.h"
#include "bank/LinkTarget.h"
#include "bank/NoReplaceMove.h"
#include "bank/SettingsFile.h"
#include "bank/SettingsSideFiles.h"
#include "bank/SmallFileRead.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <unistd.h>

namespace t618::bank
{
namespace
{
// Far more than one user sets aside in a day; the bound only ends the search.
constexpr int maxNamesTried = 1000;

// A marker holds one file name, or one path.
constexpr juce::int64 maxMarkerBytes = 8192;

/** The notice of a process whose marker could not be written: told by its own first
    window, as the only way left. */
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

juce::String markerPrefix (const juce::File& settingsFile)
{
    return "." + settingsFile.getFileNameWithoutExtension() + ".notice-";
}

juce::String noticeText (const juce::String& keptAs)
{
    return "The settings file could not be read, so the settings start from their defaults; it was kept as \"" + keptAs
           + "\".";
}

/** The set-aside file's name, or its whole path when it lies in another folder than
    the settings file (the target of a link). */
juce::String keptAsName (const juce::File& settingsFile, const juce::File& aside)
{
    return aside.getParentDirectory() == settingsFile.getParentDirectory() ? aside.getFileName()
                                                                           : aside.getFullPathName();
}

void leaveNotice (const juce::File& settingsFile, const juce::File& aside)
{
    std::random_device random;
    const auto marker = settingsFile.getSiblingFile (
        markerPrefix (settingsFile) + juce::String::toHexString ((juce::int64) random() << 32 | random()));
    const auto keptAs = keptAsName (settingsFile, aside);
    if (replaceFileAtomically (marker, keptAs.toRawUTF8(), keptAs.getNumBytesAsUTF8()))
        return;

    const std::lock_guard<std::mutex> guard (notice().lock);
    notice().text = noticeText (keptAs);
}

/** The markers beside the settings file, oldest first. */
juce::Array<juce::File> markers (const juce::File& settingsFile)
{
    return settingsSideFiles (settingsFile, markerPrefix (settingsFile));
}
} // namespace

juce::File setAsideUnreadableSettings (const juce::File& settingsFile)
{
    const auto file = followLinksForWriting (settingsFile);
    const auto date = juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
    for (int number = 1; number <= maxNamesTried; ++number)
    {
        const auto aside = asideName (file, date, number);
        switch (renameWithoutReplacing (file, aside))
        {
            case MoveOutcome::moved: leaveNotice (settingsFile, aside); return aside;
            case MoveOutcome::targetTaken: continue;
            case MoveOutcome::sourceMissing:
            case MoveOutcome::failed: return {};
        }
    }
    return {};
}

juce::String takeSettingsNotice()
{
    // Each marker is told by whoever removes it: of two windows shown at once, in
    // two processes, one tells it.
    const auto settingsFile = makeGlobalSettingsOptions().getDefaultFile();
    juce::String keptAs;
    for (const auto& marker : markers (settingsFile))
    {
        const auto read = readSmallFile (marker, maxMarkerBytes);
        if (::unlink (marker.getFullPathName().toRawUTF8()) == 0 && read.state == SmallFileState::read
            && read.bytes.getSize() > 0)
            keptAs = read.bytes.toString();
    }

    const std::lock_guard<std::mutex> guard (notice().lock);
    auto text = keptAs.isNotEmpty() ? noticeText (keptAs) : notice().text;
    notice().text.clear();
    return text;
}

void resetSettingsNoticeForTests()
{
    takeSettingsNotice();
}
} // namespace t618::bank
