#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** How a move to the desktop Trash ended. */
enum class TrashOutcome
{
    moved,       // the item is in the Trash, with its information file
    alreadyGone, // nothing was at the item's path (before the move or when it was tried)
    failed       // the item stays where it was; no information file was left behind
};

/** The desktop Trash folder: "Trash" in the desktop data folder. */
juce::File getDesktopTrashFolder();

/** Moves a file or folder (with everything in it) into the desktop Trash laid out as
    the freedesktop.org Trash specification says: the item under "files" with a name
    not yet taken (its own, then ".2" up to ".1000" appended), and an information file
    of the same name plus ".trashinfo" under "info", created exclusively before the
    move and removed again whenever the item does not move. The move never replaces
    and never copies: an item on another file system than the Trash fails. */
TrashOutcome moveToTrash (const juce::File& item);

/** moveToTrash with a given Trash folder and deletion time (tests). */
TrashOutcome moveToTrashFolder (const juce::File& item, const juce::File& trashFolder, const juce::Time& deletionTime);

/** The "Path=" value of an information file: the path's UTF-8 bytes with every byte
    but A-Z, a-z, 0-9, "-", ".", "_", "~" and "/" written as "%" and two upper-case
    hexadecimal digits. */
juce::String encodeTrashInfoPath (const juce::String& path);

/** The whole text of an information file for an item deleted at a local time. */
juce::String makeTrashInfoText (const juce::String& path, const juce::Time& deletionTime);
} // namespace t618::bank
