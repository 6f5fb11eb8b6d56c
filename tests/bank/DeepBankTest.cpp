// A bank nested far deeper than any path the system can name: the poll pass and the
// other walks of the bank finish on a thread with a small stack, holding few folders
// open at a time, and the sweep still reaches a left-over file at the very bottom.
//
// The walks were run under AddressSanitizer by hand (CI does not build it):
//
//   cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT618_BUILD_BENCHMARKS=OFF
//         -DCMAKE_CXX_FLAGS=-fsanitize=address -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address
//   cmake --build build-asan --target t618_tests_bank -j3
//   build-asan/tests/t618_tests_bank --gtest_filter='DeepBank.*'

#include "WriterTestSupport.h"
#include "bank/BankListingCache.h"
#include "bank/BankListings.h"
#include "bank/BankPollPass.h"
#include "bank/PresetRules.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace t618;
using namespace t618::bank;

namespace
{
constexpr int kLevels = 20000;
constexpr size_t kSmallStackBytes = 1 << 20;
constexpr int kSpareDescriptors = 24; // what the walks may open beyond those open before
const char* const kLevelName = "d";
const char* const kLeftOver = ".Pad_temp0123456789abcdef.T618Preset";

/** The descriptors the process has open, and the highest of them. */
struct OpenDescriptors
{
    int count = 0;
    int highest = -1;
};

OpenDescriptors openDescriptors()
{
    OpenDescriptors open;
    if (auto* dir = ::opendir ("/proc/self/fd"))
    {
        const auto listing = ::dirfd (dir);
        while (const auto* item = ::readdir (dir))
            if (item->d_name[0] != '.' && std::atoi (item->d_name) != listing)
            {
                ++open.count;
                open.highest = std::max (open.highest, std::atoi (item->d_name));
            }
        ::closedir (dir);
    }
    return open;
}

/** Makes levels nested folders below folder, one level at a time (no path names the
    bottom), and an empty file ten minutes old at the bottom. */
bool makeDeepChain (const juce::File& folder, int levels)
{
    auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < levels && fd >= 0; ++i)
    {
        const auto below = ::mkdirat (fd, kLevelName, 0755) == 0
                               ? ::openat (fd, kLevelName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                               : -1;
        ::close (fd);
        fd = below;
    }
    if (fd < 0)
        return false;

    const auto file = ::openat (fd, kLeftOver, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    struct timespec times[2];
    ::clock_gettime (CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 11 * 60;
    times[1] = times[0];
    const bool made = file >= 0 && ::futimens (file, times) == 0;
    if (file >= 0)
        ::close (file);
    ::close (fd);
    return made;
}

/** Opens the bottom of the chain (-1 when even the top cannot be opened), counting
    the levels on the way down. */
int openBottom (const juce::File& folder, int& depth)
{
    depth = 0;
    auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd >= 0)
    {
        const auto below = ::openat (fd, kLevelName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (below < 0)
            break;
        ::close (fd);
        fd = below;
        ++depth;
    }
    return fd;
}

/** Removes the chain from the bottom up, one level at a time. */
void removeDeepChain (const juce::File& folder)
{
    int depth = 0;
    auto fd = openBottom (folder, depth);
    if (fd >= 0)
        ::unlinkat (fd, kLeftOver, 0);
    for (; depth > 0 && fd >= 0; --depth)
    {
        const auto above = ::openat (fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close (fd);
        fd = above;
        if (fd >= 0)
            ::unlinkat (fd, kLevelName, AT_REMOVEDIR);
    }
    if (fd >= 0)
        ::close (fd);
}

/** Lowers the soft limit of open descriptors while it lives. */
class DescriptorLimit
{
public:
    explicit DescriptorLimit (rlim_t limit)
    {
        ::getrlimit (RLIMIT_NOFILE, &saved);
        auto lowered = saved;
        lowered.rlim_cur = std::min (limit, saved.rlim_cur);
        ::setrlimit (RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit (RLIMIT_NOFILE, &saved); }

private:
    struct rlimit saved
    {
    };
};

/** The bank's walks, run on a thread with a small stack. */
struct Walks : juce::Thread
{
    explicit Walks (const juce::File& bankRoot) : juce::Thread ("deep bank walks", kSmallStackBytes), root (bankRoot) {}

    void run() override
    {
        pass = runBankPollPass (root, nullptr, 0, this);
        countFolderContents (root, presets, others);
        collectSubfolders (root, subfolders);
        BankListingCache cache;
        cached = cache.subfoldersInBankOrder (root);
        finished = true;
    }

    const juce::File root;
    std::optional<BankPollResult> pass;
    int presets = 0, others = 0;
    juce::Array<juce::File> subfolders, cached;
    bool finished = false;
};
} // namespace

TEST (DeepBank, EveryWalkFinishesWithASmallStackAndFewFoldersOpen)
{
    const writertest::BankScratch scratch;
    ASSERT_TRUE (makeDeepChain (scratch.folder, kLevels));

    const auto before = openDescriptors();
    Walks walks (scratch.folder);
    {
        // Few descriptors to spare: a walk that kept a folder open per level runs out.
        const DescriptorLimit limit ((rlim_t) (before.highest + 1 + kSpareDescriptors));
        ASSERT_TRUE (walks.startThread());
        ASSERT_TRUE (walks.waitForThreadToExit (-1));
    }
    EXPECT_EQ (openDescriptors().count, before.count) << "every folder opened was closed";

    ASSERT_TRUE (walks.finished);
    ASSERT_TRUE (walks.pass.has_value());
    EXPECT_NE (walks.pass->index, nullptr);

    // The sweep reached the bottom; the walks by path went as deep as a path goes.
    int depth = 0;
    const auto bottom = openBottom (scratch.folder, depth);
    ASSERT_GE (bottom, 0);
    EXPECT_EQ (depth, kLevels);
    struct stat info;
    EXPECT_NE (::fstatat (bottom, kLeftOver, &info, AT_SYMLINK_NOFOLLOW), 0) << "the left-over file is gone";
    ::close (bottom);

    EXPECT_GT (walks.subfolders.size(), 1000);
    EXPECT_EQ (walks.cached.size(), walks.subfolders.size());
    EXPECT_EQ (walks.others, 0);

    removeDeepChain (scratch.folder);
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
