/*
 * Moves an item into a Trash folder by first claiming a name with an information file and then
 * renaming the item. moveToTrash passes the desktop's Trash and the current time to
 * moveToTrashFolder, which makes the folders and tries names until one is free under both "info"
 * and "files". The exclusively created information file is the claim that keeps two processes off
 * the same name. A try that does not move the item takes its claim back.
 */
#include "bank/DesktopTrash.h"

#include "bank/BankPaths.h"
#include "bank/NoReplaceMove.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace t618::bank
{
namespace
{
constexpr int kMaxTrashNames = 1000;
constexpr mode_t kTrashFolderMode = 0700;
constexpr mode_t kTrashInfoMode = 0600;

bool isTaken (const juce::File& file)
{
    struct stat info;
    // lstat does not follow links, so a link that leads nowhere still counts as present.
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

bool makeFolder (const juce::File& folder)
{
    // EEXIST also comes back when a plain file has that name, which is why moveToTrashFolder
    // checks for directories afterwards.
    return ::mkdir (folder.getFullPathName().toRawUTF8(), kTrashFolderMode) == 0 || errno == EEXIST;
}

// The child of a folder, for any name a file can have (getChildFile would read a
// leading "~" as the home folder, and childFileForName refuses control characters).
juce::File childNamed (const juce::File& folder, const juce::String& name)
{
    return juce::File (folder.getFullPathName() + "/" + name);
}

juce::String trashName (const juce::String& fileName, int attempt)
{
    // The number goes behind the whole name: "Lead.wav" is followed by "Lead.wav.2".
    return attempt == 1 ? fileName : fileName + "." + juce::String (attempt);
}

enum class InfoFile
{
    written,
    taken,
    failed
};

InfoFile writeInfoFileExclusively (const juce::File& infoFile, const juce::String& text)
{
    // O_EXCL joins the test and the creation in one step: of two processes trying the same name,
    // one gets the file and the other gets EEXIST, reported as taken.
    const int fd =
        ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kTrashInfoMode);
    if (fd < 0)
        return errno == EEXIST ? InfoFile::taken : InfoFile::failed;

    const auto* bytes = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();
    // A short write counts as failure and is not resumed. The file is closed either way, and close
    // is checked because some file systems report a write error only there.
    const bool whole = ::write (fd, bytes, size) == (ssize_t) size;
    const bool closed = ::close (fd) == 0;

    if (whole && closed)
        return InfoFile::written;

    ::unlink (infoFile.getFullPathName().toRawUTF8());
    return InfoFile::failed;
}
} // namespace

juce::File getDesktopTrashFolder()
{
    return findDesktopDataFolder().getChildFile ("Trash");
}

juce::String encodeTrashInfoPath (const juce::String& path)
{
    juce::String encoded;
    const char* hex = "0123456789ABCDEF";

    for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        // Unsigned, so that bytes above 0x7f give a valid index into hex. A space (0x20) becomes
        // "%20", and "é" (0xC3 0xA9) becomes "%C3%A9".
        const auto byte = (unsigned char) *p;
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
                           || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';

        if (plain)
            encoded += (juce::juce_wchar) byte;
        else
            encoded << '%' << hex[byte >> 4] << hex[byte & 0x0f];
    }

    return encoded;
}

juce::String makeTrashInfoText (const juce::String& path, const juce::Time& deletionTime)
{
    // The encoding also turns a line break in a name into "%0A", so it cannot end the Path line
    // early.
    return "[Trash Info]\nPath=" + encodeTrashInfoPath (path)
           + "\nDeletionDate=" + deletionTime.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

TrashOutcome moveToTrash (const juce::File& item)
{
    return moveToTrashFolder (item, getDesktopTrashFolder(), juce::Time::getCurrentTime());
}

TrashOutcome moveToTrashFolder (const juce::File& item, const juce::File& trashFolder, const juce::Time& deletionTime)
{
    // Checked first, so no Trash folders are made for an item that is not there.
    if (item == juce::File() || ! isTaken (item))
        return TrashOutcome::alreadyGone;

    const auto files = trashFolder.getChildFile ("files");
    const auto info = trashFolder.getChildFile ("info");

    // A desktop data folder that does not exist yet is made as any folder would be.
    if (! trashFolder.getParentDirectory().isDirectory() && trashFolder.getParentDirectory().createDirectory().failed())
        return TrashOutcome::failed;

    // mkdir makes one level at a time, so the Trash folder must come before its two sub-folders.
    if (! makeFolder (trashFolder) || ! makeFolder (files) || ! makeFolder (info))
        return TrashOutcome::failed;

    if (! files.isDirectory() || ! info.isDirectory())
        return TrashOutcome::failed;

    const auto text = makeTrashInfoText (item.getFullPathName(), deletionTime);
    const auto fileName = item.getFileName();

    for (int attempt = 1; attempt <= kMaxTrashNames; ++attempt)
    {
        const auto name = trashName (fileName, attempt);
        const auto infoFile = childNamed (info, name + ".trashinfo");
        const auto destination = childNamed (files, name);

        const auto written = writeInfoFileExclusively (infoFile, text);
        if (written == InfoFile::taken)
            continue;
        if (written == InfoFile::failed)
            return TrashOutcome::failed;

        const auto discardInfo = [&infoFile] { ::unlink (infoFile.getFullPathName().toRawUTF8()); };

        // "files" can hold an item that has no information file, so a successful claim does not
        // prove the name free there.
        if (isTaken (destination))
        {
            discardInfo();
            continue;
        }

        switch (renameWithoutReplacing (item, destination))
        {
            case MoveOutcome::moved: return TrashOutcome::moved;

            case MoveOutcome::sourceMissing: discardInfo(); return TrashOutcome::alreadyGone;

            // The target can appear between the check above and the rename. continue leaves the
            // switch and goes on with the next name.
            case MoveOutcome::targetTaken: discardInfo(); continue;

            case MoveOutcome::failed:
                discardInfo();
                if (isTaken (destination))
                    continue; // the name was taken meanwhile
                return TrashOutcome::failed;
        }
    }

    // Reached when none of the names, up to the suffix ".1000", could be used.
    return TrashOutcome::failed;
}
} // namespace t618::bank
