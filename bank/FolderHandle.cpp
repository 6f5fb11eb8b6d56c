#include "bank/FolderHandle.h"

#include "bank/BankPaths.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace t618::bank
{
namespace
{
constexpr int kMaxLinksFollowed = 40; // as the system allows on one path
constexpr int kMaxSwapRetries = 1000; // a part swapped this often while being opened is given up
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr mode_t kNewFolderMode = 0777; // narrowed by the umask, as any new folder

std::atomic<SyncCall> syncCall { &::fsync };

// One folder name on the way below the bank root, as raw bytes: a link's text is
// never made into text of the framework, whatever bytes it holds.
struct Part
{
    std::string name;
    bool fromLink; // named by a link: must exist, is never made
};

// Appends the parts of a path; "." is skipped. A ".." stays a part of its own: it is
// taken when the walk meets it, against the real folders reached by then.
void appendParts (std::vector<Part>& parts, const std::string& path, bool fromLink)
{
    size_t start = 0;
    while (start <= path.size())
    {
        const auto end = std::min (path.find ('/', start), path.size());
        auto piece = path.substr (start, end - start);
        start = end + 1;

        if (! piece.empty() && piece != ".")
            parts.push_back ({ std::move (piece), fromLink });
    }
}

// The rest of an absolute path below base, or false when it does not lie in base.
bool stripBase (const std::string& path, const std::string& base, std::string& rest)
{
    if (base.empty() || path.compare (0, base.size(), base) != 0)
        return false;

    if (path.size() > base.size() && path[base.size()] != '/')
        return false;

    rest = path.substr (base.size());
    return true;
}

std::string withoutTrailingSlashes (std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string realPathOf (const std::string& path)
{
    char* resolved = ::realpath (path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};

    std::string real (resolved);
    std::free (resolved);
    return real;
}

enum class EntryKind
{
    link,
    changed, // a folder now, or no more a link: swapped since it could not be opened
    other
};

// What the entry name in folder fd, which could not be opened as a folder, is; for a
// link, text receives its text.
EntryKind readLinkAt (int fd, const std::string& name, std::string& text)
{
    struct stat info;
    if (::fstatat (fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::other;

    if (S_ISDIR (info.st_mode))
        return EntryKind::changed;

    if (! S_ISLNK (info.st_mode))
        return EntryKind::other;

    std::vector<char> buffer (PATH_MAX + 1);
    const auto length = ::readlinkat (fd, name.c_str(), buffer.data(), buffer.size());
    if (length < 0)
        return errno == EINVAL ? EntryKind::changed : EntryKind::other;

    if ((size_t) length >= buffer.size())
        return EntryKind::other;

    text.assign (buffer.data(), (size_t) length);
    return EntryKind::link;
}

int openRootFolder (const juce::File& root, bool createMissing)
{
    const auto* path = root.getFullPathName().toRawUTF8();
    auto fd = ::open (path, kOpenFolderFlags);

    // The bank root is the user's own place: links above and at it are followed.
    if (fd < 0 && errno == ENOENT && createMissing && root.createDirectory().wasOk())
        fd = ::open (path, kOpenFolderFlags);

    return fd;
}

FolderHandle::Status statusOfError (int error)
{
    return error == ENOENT ? FolderHandle::Status::missing : FolderHandle::Status::failed;
}

// One part opened in a folder, or what stood in the way.
struct Step
{
    int fd = -1;
    EntryKind kind = EntryKind::other; // when fd < 0
    int error = 0;
    std::string linkText;
};

Step openPart (int folder, const Part& part, bool createMissing)
{
    Step step;

    // A part swapped between a folder and a link just as it is opened is tried again.
    for (int attempt = 0; attempt < kMaxSwapRetries; ++attempt)
    {
        step.fd = ::openat (folder, part.name.c_str(), kOpenFolderFlags | O_NOFOLLOW);

        if (step.fd < 0 && errno == ENOENT && createMissing && ! part.fromLink
            && (::mkdirat (folder, part.name.c_str(), kNewFolderMode) == 0 || errno == EEXIST))
            step.fd = ::openat (folder, part.name.c_str(), kOpenFolderFlags | O_NOFOLLOW);

        if (step.fd >= 0)
            return step;

        step.error = errno;
        if (step.error != ELOOP && step.error != ENOTDIR)
            return step;

        step.kind = readLinkAt (folder, part.name, step.linkText);
        if (step.kind != EntryKind::changed)
            return step;
    }

    step.kind = EntryKind::other;
    return step;
}

// The bank below its root: where a link read on the way leads.
struct Bank
{
    std::string rootPath, realRoot;

    // The parts a link in the folder reached leads to, or false when it leads out.
    bool follow (const std::string& text, const std::vector<Part>& reached, std::vector<Part>& parts) const
    {
        std::string rest;
        parts.clear();

        if (! text.empty() && text.front() == '/')
        {
            const auto target = withoutTrailingSlashes (text);
            if (! stripBase (target, rootPath, rest) && ! stripBase (target, realRoot, rest))
                return false;
        }
        else
        {
            parts = reached;
            rest = text;
        }

        appendParts (parts, rest, true);
        return true;
    }
};
} // namespace

FolderHandle FolderHandle::open (const juce::File& folder, bool createMissing)
{
    const auto root = getBankRoot();

    if (folder == juce::File())
        return {};

    if (folder != root && ! folder.isAChildOf (root))
    {
        if (createMissing && ! folder.isDirectory())
            folder.createDirectory();

        const auto fd = ::open (folder.getFullPathName().toRawUTF8(), kOpenFolderFlags);
        return fd >= 0 ? FolderHandle (fd, Status::open) : FolderHandle (-1, statusOfError (errno), errno);
    }

    Bank bank;
    bank.rootPath = withoutTrailingSlashes (root.getFullPathName().toStdString());
    bank.realRoot = realPathOf (bank.rootPath);

    std::vector<Part> wanted;
    if (folder != root)
        appendParts (wanted, folder.getRelativePathFrom (root).toStdString(), false);

    // Each link met starts the walk again from the root, along the link's destination;
    // so does each "..", along the real folders reached before it (never the folder
    // above an opened one, which may have been moved out of the bank meanwhile).
    for (int links = 0; links <= kMaxLinksFollowed;)
    {
        auto fd = openRootFolder (root, createMissing);
        if (fd < 0)
            return { -1, statusOfError (errno), errno };

        std::vector<Part> reached; // real folders only
        std::vector<Part> next;

        for (size_t i = 0; i < wanted.size() && fd >= 0; ++i)
        {
            const auto rest = wanted.begin() + (std::ptrdiff_t) i + 1;

            if (wanted[i].name == "..")
            {
                ::close (fd);
                fd = -1;

                if (reached.empty())
                    return { -1, Status::outsideBank, EXDEV };

                next.assign (reached.begin(), reached.end() - 1);
                next.insert (next.end(), rest, wanted.end());
                break;
            }

            const auto step = openPart (fd, wanted[i], createMissing);
            ::close (fd);
            fd = step.fd;

            if (fd >= 0)
            {
                reached.push_back (wanted[i]);
                continue;
            }

            if (step.kind != EntryKind::link)
                return { -1, statusOfError (step.error), step.error };

            if (! bank.follow (step.linkText, reached, next))
                return { -1, Status::outsideBank, EXDEV };

            next.insert (next.end(), rest, wanted.end());
            ++links;
        }

        if (fd >= 0)
            return { fd, Status::open };

        wanted = std::move (next);
    }

    return { -1, Status::failed, ELOOP };
}

FolderHandle FolderHandle::openParentOf (const juce::File& item, bool createMissing)
{
    auto handle = open (item.getParentDirectory(), createMissing);
    handle.name = item.getFileName();
    return handle;
}

FolderHandle::FolderHandle (FolderHandle&& other) noexcept
    : fd (std::exchange (other.fd, -1)), status (other.status), error (other.error), name (std::move (other.name))
{
}

FolderHandle& FolderHandle::operator= (FolderHandle&& other) noexcept
{
    if (this != &other)
    {
        if (fd >= 0)
            ::close (fd);
        fd = std::exchange (other.fd, -1);
        status = other.status;
        error = other.error;
        name = std::move (other.name);
    }
    return *this;
}

FolderHandle::~FolderHandle()
{
    if (fd >= 0)
        ::close (fd);
}

bool FolderHandle::sync() const
{
    return isOpen() && syncToDisk (fd);
}

bool syncToDisk (int descriptor)
{
    return syncCall.load() (descriptor) == 0;
}

SyncCall setSyncCall (SyncCall call)
{
    return syncCall.exchange (call != nullptr ? call : &::fsync);
}
} // namespace t618::bank
