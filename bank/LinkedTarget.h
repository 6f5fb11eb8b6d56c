#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** Where a rewrite of target lands so that a symbolic link there stays a link (a
    preset kept among a user's dotfiles, or in a synced folder, and linked into the
    bank): target itself when it is no link, else the path at the end of its links,
    each read relative to the folder that holds it. The writer puts its temporary file
    beside that path and renames it there. Empty when the links go round in a circle
    or run longer than the system follows. */
juce::File followLinksToWriteTarget (const juce::File& target);
} // namespace t618::bank
