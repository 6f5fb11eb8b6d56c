#include "bank/AtomicFileWrite.h"

#include "bank/FolderHandle.h"
#include "bank/NoReplaceMove.h"
#include "bank/PresetRules.h"
#include "model/Identifiers.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace t618::bank
{
namespace
{
constexpr int kRenameAttempts = 5;
constexpr int kRenamePauseMs = 100;
constexpr int kDeleteAttempts = 5;
constexpr int kDeletePauseMs = 50;

// The longest file name the file systems of the bank take, in bytes.
constexpr size_t kMaxFileNameBytes = 255;
constexpr int kTemporaryAttempts = 100;
constexpr mode_t kNewFileMode = 0644; // as the framework makes files

// A file name piece without control characters, cut on a character boundary to at
// most maxBytes of UTF-8.
juce::String temporaryNamePiece (const juce::String& piece, size_t maxBytes)
{
    juce::String cleaned;
    size_t bytes = 0;

    for (auto p = piece.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (c < 0x20 || c == 0x7f)
            c = '_';

        const auto size = juce::CharPointer_UTF8::getBytesRequiredFor (c);
        if (bytes + size > maxBytes)
            break;

        bytes += size;
        cleaned += juce::String::charToString (c);
    }

    return cleaned;
}

juce::uint64 nextRandomNumber()
{
    thread_local std::mt19937_64 generator { std::random_device {}() };
    return generator();
}

// A temporary file made beside the target, open for writing: of the form
// makeTemporaryFileName gives (hidden, and a name no preset may have), with the preset
// extension exactly as the sweep of left-over temporary files knows it, whatever the
// case of the target's own. Its name is made from the target's without control
// characters and short enough for the file system, so any file the reader accepts can
// be written again.
struct TemporaryFile
{
    int fd = -1;
    std::string name;
};

TemporaryFile createTemporaryFile (const FolderHandle& folder, const juce::File& target)
{
    const auto suffixBytes = (size_t) makeTemporaryFileName ({}, 0).getNumBytesAsUTF8();
    const auto& extension = ids::presetExtension;
    const auto stemBytes = kMaxFileNameBytes - suffixBytes - (size_t) extension.getNumBytesAsUTF8();
    const auto stem = temporaryNamePiece (target.getFileNameWithoutExtension(), stemBytes);

    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt)
    {
        TemporaryFile temporary;
        temporary.name = (makeTemporaryFileName (stem, nextRandomNumber()) + extension).toStdString();
        temporary.fd = ::openat (folder.descriptor(), temporary.name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);

        if (temporary.fd >= 0)
            return temporary;

        if (errno != EEXIST)
            break;
    }

    return {};
}

bool writeAll (int fd, const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const char*> (data.getData());
    size_t done = 0;

    while (done < data.getSize())
    {
        const auto n = ::write (fd, bytes + done, data.getSize() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t) n;
    }

    return true;
}

// Writes the bytes into the open temporary file, makes them last on the disk and
// closes it; true when the file holds exactly the bytes.
bool fillTemporaryFile (int fd, const juce::MemoryBlock& data)
{
    bool written = writeAll (fd, data) && syncToDisk (fd);

    struct stat info;
    written = written && ::fstat (fd, &info) == 0 && (juce::int64) info.st_size == (juce::int64) data.getSize();

    return ::close (fd) == 0 && written;
}

// Renames the temporary file onto the target's name in the same folder.
WriteOutcome moveIntoPlace (const FolderHandle& folder, const std::string& temporary, WriteMode mode)
{
    const auto fd = folder.descriptor();

    for (int attempt = 0; attempt < kRenameAttempts; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (kRenamePauseMs);

        if (mode == WriteMode::replace)
        {
            // One rename: a reader sees the old file or the new one, never a mix.
            if (::renameat (fd, temporary.c_str(), fd, folder.entryName()) == 0)
                return WriteOutcome::written;
            continue;
        }

        switch (renameAtWithoutReplacing (fd, temporary.c_str(), fd, folder.entryName()))
        {
            case MoveOutcome::moved: return WriteOutcome::written;
            case MoveOutcome::targetTaken: return WriteOutcome::targetTaken;
            case MoveOutcome::sourceMissing: return WriteOutcome::failed;
            case MoveOutcome::failed: break;
        }
    }

    return WriteOutcome::failed;
}

void removeTemporaryFile (const FolderHandle& folder, const std::string& temporary)
{
    struct stat info;
    for (int attempt = 0; attempt < kDeleteAttempts
                          && ::fstatat (folder.descriptor(), temporary.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
         ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (kDeletePauseMs);

        ::unlinkat (folder.descriptor(), temporary.c_str(), 0);
    }
}

bool isTaken (int folder, const char* name)
{
    struct stat info;
    return ::fstatat (folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

} // namespace

WriteOutcome writeFileAtomically (const juce::File& target, const juce::MemoryBlock& data, WriteMode mode,
                                  bool createFolders)
{
    // Every step below is taken in this one opened folder.
    const auto folder = FolderHandle::openParentOf (target, createFolders);
    if (! folder.isOpen())
        return folder.getStatus() == FolderHandle::Status::outsideBank ? WriteOutcome::outsideBank
                                                                       : WriteOutcome::failed;

    if (mode == WriteMode::createNew && isTaken (folder.descriptor(), folder.entryName()))
        return WriteOutcome::targetTaken;

    const auto temporary = createTemporaryFile (folder, target);
    if (temporary.fd < 0)
        return WriteOutcome::failed;

    auto outcome = WriteOutcome::failed;
    if (fillTemporaryFile (temporary.fd, data))
        outcome = moveIntoPlace (folder, temporary.name, mode);

    // The new name lasts through a power cut only once the folder is on the disk too.
    if (outcome == WriteOutcome::written)
        folder.sync();

    removeTemporaryFile (folder, temporary.name);
    return outcome;
}
} // namespace t618::bank
