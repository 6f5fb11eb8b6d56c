#include "bank/FolderEntries.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace t618::bank
{
namespace
{
constexpr juce::juce_wchar kFirstSurrogate = 0xd800;
constexpr juce::juce_wchar kLastSurrogate = 0xdfff;
constexpr int kMaxUtf8Bytes = 4;

bool isDotOrDotDot (const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

/** Reads a folder's entries one by one; skips ".", ".." and names that are not valid UTF-8. */
class FolderReader
{
public:
    explicit FolderReader (const juce::File& folder)
        : dir (::opendir (folder.getFullPathName().toRawUTF8())), openError (dir == nullptr ? errno : 0)
    {
    }
    ~FolderReader()
    {
        if (dir != nullptr)
            ::closedir (dir);
    }

    /** The next usable entry, or null at the end. */
    const dirent* nextEntry()
    {
        if (dir == nullptr)
            return nullptr;

        while (const auto* item = ::readdir (dir))
            if (! isDotOrDotDot (item->d_name) && isValidUtf8Name (item->d_name))
                return item;

        return nullptr;
    }

    /** The next usable name, or null at the end. */
    const char* next()
    {
        const auto* item = nextEntry();
        return item != nullptr ? item->d_name : nullptr;
    }

    int fd() const { return ::dirfd (dir); }
    /** errno of the failed opening; 0 when the folder is open. */
    int getOpenError() const { return openError; }

private:
    DIR* dir;
    const int openError;

    JUCE_DECLARE_NON_COPYABLE (FolderReader)
};

juce::String folderPrefix (const juce::File& folder)
{
    auto base = folder.getFullPathName();
    if (! base.endsWithChar ('/'))
        base << '/';
    return base;
}
} // namespace

bool isValidUtf8Name (const char* bytes)
{
    if (bytes == nullptr || ! juce::CharPointer_UTF8::isValidString (bytes, (int) std::strlen (bytes)))
        return false;

    // Each character must come back as the very bytes it was read from: this refuses
    // the overlong forms (C0 AF reads as "/") and the surrogates that the check above lets pass.
    for (juce::CharPointer_UTF8 p (bytes); ! p.isEmpty();)
    {
        const auto* start = p.getAddress();
        const auto c = p.getAndAdvance();
        if (c == 0 || (c >= kFirstSurrogate && c <= kLastSurrogate))
            return false;

        char encoded[kMaxUtf8Bytes + 1] = {};
        juce::CharPointer_UTF8 out (encoded);
        out.write (c);
        const auto size = (size_t) (out.getAddress() - encoded);
        if (size != (size_t) (p.getAddress() - start) || std::memcmp (encoded, start, size) != 0)
            return false;
    }

    return true;
}

juce::String textFromFileSystem (const char* bytes)
{
    return isValidUtf8Name (bytes) ? juce::String (juce::CharPointer_UTF8 (bytes)) : juce::String();
}

std::vector<FolderEntry> listFolderEntries (const juce::File& folder, HiddenEntries hidden, FolderAccess* access,
                                            EntryDetail detail, const juce::Thread* thread)
{
    std::vector<FolderEntry> entries;
    FolderReader reader (folder);
    const auto base = folderPrefix (folder);
    auto refused = reader.getOpenError() == EACCES;
    // Without a status call per entry, the first one made tells whether the folder
    // lets its entries be looked at at all.
    auto searchable = detail == EntryDetail::stamps;

    while (const auto* item = reader.nextEntry())
    {
        const auto* name = item->d_name;
        if (hidden == HiddenEntries::leaveOut && name[0] == '.')
            continue;
        // A folder of many files takes long to look at: a thread ending does not wait for it.
        if (thread != nullptr && thread->threadShouldExit())
            break;

        FolderEntry entry;
        struct stat info;
        const auto kindKnown = detail == EntryDetail::kinds && searchable && item->d_type != DT_UNKNOWN;
        if (kindKnown)
        {
            entry.isFolder = item->d_type == DT_DIR;
            entry.isLink = item->d_type == DT_LNK;
        }
        else
        {
            if (::fstatat (reader.fd(), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            {
                // A folder that may be listed but not searched shows its names only.
                refused = refused || errno == EACCES;
                if (refused && detail == EntryDetail::kinds)
                    break;
                continue;
            }
            searchable = true;
            entry.isFolder = S_ISDIR (info.st_mode);
            entry.isLink = S_ISLNK (info.st_mode);
            if (detail == EntryDetail::stamps)
            {
                entry.modificationTime = (juce::int64) info.st_mtime * 1000;
                entry.stamp = makeFileStamp (info);
            }
        }

        entry.name = juce::String (juce::CharPointer_UTF8 (name));
        // The folder's path is already in the framework's form and a listed name holds
        // no "/": the path needs no parsing.
        entry.file = juce::File::createFileWithoutCheckingPath (base + entry.name);

        struct stat target;
        entry.leadsToFolder =
            entry.isFolder
            || (entry.isLink && ::fstatat (reader.fd(), name, &target, 0) == 0 && S_ISDIR (target.st_mode));

        entries.push_back (std::move (entry));
    }

    if (access != nullptr)
        *access = refused ? FolderAccess::refused : FolderAccess::granted;
    return entries;
}

std::vector<FolderEntry> listVisibleEntries (const juce::File& folder, EntryDetail detail)
{
    return listFolderEntries (folder, HiddenEntries::leaveOut, nullptr, detail);
}

juce::StringArray listEntryNames (const juce::File& folder)
{
    juce::StringArray names;
    FolderReader reader (folder);

    while (const auto* name = reader.next())
        names.add (juce::String (juce::CharPointer_UTF8 (name)));

    return names;
}

void visitEntriesBelow (const juce::File& folder, LinkHandling links,
                        const std::function<void (const FolderEntry&)>& visit)
{
    std::set<std::pair<dev_t, ino_t>> entered;
    const auto firstVisit = [&entered] (const juce::File& f)
    {
        struct stat info;
        return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0
               && entered.emplace (info.st_dev, info.st_ino).second;
    };

    // A list of folders still to read rather than recursion: a deep tree cannot
    // exhaust the stack.
    std::vector<juce::File> pending;
    if (firstVisit (folder))
        pending.push_back (folder);

    while (! pending.empty())
    {
        const auto current = std::move (pending.back());
        pending.pop_back();

        for (const auto& entry : listVisibleEntries (current, EntryDetail::kinds))
        {
            visit (entry);

            const auto enter = links == LinkHandling::follow ? entry.leadsToFolder : entry.isFolder && ! entry.isLink;
            if (enter && firstVisit (entry.file))
                pending.push_back (entry.file);
        }
    }
}
} // namespace t618::bank
