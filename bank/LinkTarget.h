#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** The name a whole-file replacement of file should be renamed onto, so that a
    symbolic link the user keeps there (a dotfile, a file in a synced folder) stays a
    link and its target gets the new bytes: the link at file, and any link at the name
    it leads to, followed to the end of the chain (a relative link read from its own
    folder). That end is answered when it is a regular file or nothing yet; its folder
    is not made (a link into a folder that is not there now, such as an unmounted disk,
    makes the write fail rather than replace the link). file itself is answered when it
    is no link, and when the chain ends at anything else (a device, a folder, a FIFO),
    loops or is longer than the system follows: such a thing is set aside or refused as
    it stands. */
juce::File followLinksForWriting (const juce::File& file);
} // namespace t618::bank
