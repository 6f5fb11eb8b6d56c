#pragma once

#include "bank/BankListingCache.h"

#include <juce_core/juce_core.h>

#include <map>

namespace t618::gui
{
/** The bank walk the preset bar steps through: every folder of the browser's list
    in its order, each folder's presets in bank order with its Default first,
    wrapping at both ends. A folder is listed only when a step reaches it, so a step
    inside one folder reads that folder alone instead of the whole bank; with the
    browser's kept listings, not even that folder when it has not changed. */
class BankWalk
{
public:
    explicit BankWalk (const juce::Array<juce::File>& folders, bank::BankListingCache* listings = nullptr);

    /** The presets of folder i of the list (listed once). */
    const juce::Array<juce::File>& presetsIn (int folder);

    /** Whether file is one of the walk's presets. */
    bool contains (const juce::File& file);

    /** The preset delta steps (+1 or -1) from one in the walk, wrapping; the file
        itself when it is the only preset. */
    juce::File step (const juce::File& from, int delta);

    /** The first and last preset of the walk; empty when it has none. */
    juce::File first();
    juce::File last();

    /** The walk's presets, up to limit of them (listing only as far as needed). */
    juce::Array<juce::File> firstPresets (int limit);

    /** The whole walk. */
    juce::Array<juce::File> all();

private:
    int folderOf (const juce::File& file) const;
    /** The nearest folder after (delta > 0) or before folder i, wrapping, that holds
        presets; i itself when no other does. */
    int nextFolderWithPresets (int i, int delta);

    juce::Array<juce::File> folders;
    bank::BankListingCache* listings;
    std::map<int, juce::Array<juce::File>> listed;
};
} // namespace t618::gui
