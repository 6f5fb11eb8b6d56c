#include "bank/FolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace t618::bank
{
std::vector<FolderEntry> listVisibleEntries (const juce::File& folder)
{
    std::vector<FolderEntry> entries;

    DIR* dir = ::opendir (folder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return entries;

    auto base = folder.getFullPathName();
    if (! base.endsWithChar ('/'))
        base << '/';

    const int dirFd = ::dirfd (dir);

    while (const auto* item = ::readdir (dir))
    {
        if (item->d_name[0] == '.')
            continue;

        struct stat info;
        if (::fstatat (dirFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;

        FolderEntry entry;
        entry.name = juce::String (juce::CharPointer_UTF8 (item->d_name));
        entry.file = juce::File (base + entry.name);
        entry.isFolder = S_ISDIR (info.st_mode);
        entry.isLink = S_ISLNK (info.st_mode);
        entry.modificationTime = (juce::int64) info.st_mtime * 1000;
        entries.push_back (std::move (entry));
    }

    ::closedir (dir);
    return entries;
}
} // namespace t618::bank
