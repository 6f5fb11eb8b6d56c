#pragma once

#include "common/RawNames.h"

#include <juce_core/juce_core.h>

#include <string>
#include <unistd.h>

namespace banktest
{
/** A fresh folder below the test process's own HOME (TestMain isolates it), removed
    with the object (read-only folders and names that are not valid UTF-8 included). */
struct TempFolder
{
    TempFolder()
        : folder (
            juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("t618bank", ""))
    {
        folder.createDirectory();
    }

    ~TempFolder() { t618test::removeTree (folder.getFullPathName().toStdString()); }

    juce::File operator/ (const char* relative) const { return folder.getChildFile (relative); }

    juce::File folder;
};

/** The bytes of the binary XML wrapper around a text, built from the documented layout. */
inline juce::MemoryBlock wrapXmlBytes (const std::string& text)
{
    juce::MemoryBlock block;
    const char magic[] = { 0x56, 0x43, 0x32, 0x21 };
    block.append (magic, 4);
    const auto n = (juce::uint32) text.size();
    const char length[] = { (char) (n & 0xff), (char) ((n >> 8) & 0xff), (char) ((n >> 16) & 0xff),
                            (char) ((n >> 24) & 0xff) };
    block.append (length, 4);
    block.append (text.data(), text.size());
    const char zero = 0;
    block.append (&zero, 1);
    return block;
}

inline void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

inline void writeWrapped (const juce::File& file, const std::string& text)
{
    writeBytes (file, wrapXmlBytes (text));
}

/** The files' paths relative to base, in the array's order. */
inline juce::StringArray relativePaths (const juce::Array<juce::File>& files, const juce::File& base)
{
    juce::StringArray paths;
    for (const auto& file : files)
        paths.add (file.getRelativePathFrom (base));
    return paths;
}

/** Makes a symbolic link at link that points to target. */
inline bool makeSymbolicLink (const juce::File& link, const juce::File& target)
{
    return ::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

/** Writes the bytes straight into the file (no temporary file beside it, so names of
    the full 255 bytes work too). */
inline bool writeBytesInPlace (const juce::File& file, const juce::MemoryBlock& bytes)
{
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    out.setPosition (0);
    out.truncate();
    return out.write (bytes.getData(), bytes.getSize());
}

inline const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
} // namespace banktest
