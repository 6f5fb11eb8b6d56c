#include "bank/LinkedTarget.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace t618::bank
{
namespace
{
constexpr int kMaxLinks = 40; // the kernel's own limit on links followed in one path

juce::String realPathOf (const juce::File& folder)
{
    char buffer[PATH_MAX + 1];
    return ::realpath (folder.getFullPathName().toRawUTF8(), buffer) != nullptr ? juce::String::fromUTF8 (buffer)
                                                                                : juce::String();
}
} // namespace

juce::File followLinksToWriteTarget (const juce::File& target)
{
    auto place = target;
    for (int followed = 0; followed <= kMaxLinks; ++followed)
    {
        struct stat info;
        if (::lstat (place.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return place;

        char buffer[PATH_MAX + 1];
        const auto length = ::readlink (place.getFullPathName().toRawUTF8(), buffer, PATH_MAX);
        if (length <= 0)
            return {};

        // A relative link is read from the real folder that holds it: ".." climbs from
        // there, not back through a link that led to it.
        const auto destination = juce::String::fromUTF8 (buffer, (int) length);
        const auto folder =
            destination.startsWithChar ('/') ? juce::String ("/") : realPathOf (place.getParentDirectory());
        if (folder.isEmpty())
            return {};
        place = juce::File (folder).getChildFile (destination);
    }
    return {};
}
} // namespace t618::bank
