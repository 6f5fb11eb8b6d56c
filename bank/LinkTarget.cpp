#include "bank/LinkTarget.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace t618::bank
{
namespace
{
// The system's own bound on links followed in one path (MAXSYMLINKS on Linux).
constexpr int maxLinksFollowed = 40;

/** The path a link at path leads to, or empty text when it cannot be read. */
std::string readLink (const std::string& path)
{
    std::string target (PATH_MAX, '\0');
    const auto length = ::readlink (path.c_str(), target.data(), target.size());
    if (length <= 0 || (size_t) length >= target.size())
        return {};
    target.resize ((size_t) length);
    return target;
}

std::string folderOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    return path.substr (0, slash); // "" for a name in the root folder
}

/** The end of a chain as a file: its folder as the system resolves it (the framework
    would drop a ".." piece by its text, and a folder reached through a link would then
    be the wrong one), and its own name. */
juce::File endOfChain (const std::string& path)
{
    const auto folder = folderOf (path);
    char* real = ::realpath (folder.empty() ? "/" : folder.c_str(), nullptr);
    const std::string resolved = real != nullptr ? std::string (real) : folder;
    std::free (real);
    const auto name = path.substr (path.rfind ('/') + 1);
    const auto whole = (resolved == "/" ? std::string() : resolved) + "/" + name;
    return juce::File (juce::String (juce::CharPointer_UTF8 (whole.c_str())));
}
} // namespace

juce::File followLinksForWriting (const juce::File& file)
{
    auto path = file.getFullPathName().toStdString();
    for (int followed = 0; followed <= maxLinksFollowed; ++followed)
    {
        struct stat info;
        if (::lstat (path.c_str(), &info) != 0)
            return errno == ENOENT && followed > 0 ? endOfChain (path) : file;
        if (S_ISREG (info.st_mode))
            return followed > 0 ? endOfChain (path) : file;
        if (! S_ISLNK (info.st_mode))
            return file;

        const auto target = readLink (path);
        if (target.empty())
            return file;
        path = target[0] == '/' ? target : folderOf (path) + "/" + target;
    }
    return file;
}
} // namespace t618::bank
