#pragma once

// Helpers for the tests of the preset writer's file-system safety: a scratch folder
// inside the bank (what lies outside it is not guarded), a recorder of the syncs to
// the disk, and a folder swapped back and forth with a link by another thread.

#include "BankTestSupport.h"
#include "bank/BankPaths.h"
#include "bank/FolderHandle.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace writertest
{
/** A fresh folder inside the bank root, removed with the object. */
struct BankScratch
{
    BankScratch() : folder (t618::bank::getBankRoot().getNonexistentChildFile ("writer", ""))
    {
        folder.createDirectory();
    }
    ~BankScratch() { folder.deleteRecursively(); }

    juce::File operator/ (const char* relative) const { return folder.getChildFile (relative); }

    juce::File folder;
};

/** The path of an open descriptor, as the system names it. */
inline juce::String pathOfDescriptor (int fd)
{
    char buffer[PATH_MAX + 1] = {};
    const auto link = "/proc/self/fd/" + std::to_string (fd);
    const auto length = ::readlink (link.c_str(), buffer, PATH_MAX);
    return length > 0 ? juce::String (juce::CharPointer_UTF8 (buffer), (size_t) length) : juce::String();
}

/** Records every sync to the disk the bank makes while the object lives (the syncs
    still reach the disk), with the state of one watched file at that moment. */
class SyncRecorder
{
public:
    struct Sync
    {
        juce::String path;
        bool isFolder;
        juce::int64 watchedSize; // -1 when the watched file was absent
    };

    explicit SyncRecorder (const juce::File& watchedFile = {})
    {
        watched() = watchedFile.getFullPathName().toStdString();
        log().clear();
        t618::bank::setSyncCall (&record);
    }

    ~SyncRecorder() { t618::bank::setSyncCall (nullptr); }

    std::vector<Sync> syncs() const
    {
        const std::lock_guard<std::mutex> lock (mutex());
        return log();
    }

private:
    static int record (int fd)
    {
        struct stat info;
        const bool isFolder = ::fstat (fd, &info) == 0 && S_ISDIR (info.st_mode);
        const auto watchedSize = ::stat (watched().c_str(), &info) == 0 ? (juce::int64) info.st_size : -1;

        {
            const std::lock_guard<std::mutex> lock (mutex());
            log().push_back ({ pathOfDescriptor (fd), isFolder, watchedSize });
        }

        return ::fsync (fd);
    }

    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }

    static std::vector<Sync>& log()
    {
        static std::vector<Sync> entries;
        return entries;
    }

    static std::string& watched()
    {
        static std::string path;
        return path;
    }
};

/** Skips the syncs to the disk while alive: races of thousands of writes test where
    files land, not whether they last, and run much faster without. */
struct NoSyncs
{
    NoSyncs()
    {
        t618::bank::setSyncCall ([] (int) { return 0; });
    }
    ~NoSyncs() { t618::bank::setSyncCall (nullptr); }
};

/** While alive, another thread swaps a real folder and a link to a folder outside the
    bank, over and over, in one atomic step (a rename exchanging both names): a
    program in the bank's place that tries to carry writes out of it. */
class FolderSwapper
{
public:
    FolderSwapper (const juce::File& realFolder, const juce::File& linkPath, const juce::File& outside)
        : real (realFolder.getFullPathName().toStdString()), link (linkPath.getFullPathName().toStdString())
    {
        realFolder.createDirectory();
        linked = ::symlink (outside.getFullPathName().toRawUTF8(), link.c_str()) == 0;
        swapper = std::thread (
            [this]
            {
                while (! stop.load())
                    if (::renameat2 (AT_FDCWD, real.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0)
                        swaps.fetch_add (1);
            });
    }

    ~FolderSwapper()
    {
        stop = true;
        swapper.join();
    }

    bool isReady() const { return linked; }
    int swapCount() const { return swaps.load(); }

private:
    const std::string real, link;
    bool linked = false;
    std::atomic<bool> stop { false };
    std::atomic<int> swaps { 0 };
    std::thread swapper;
};
} // namespace writertest
