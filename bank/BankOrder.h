#pragma once

#include "bank/BankIndex.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace t618::bank
{
/** The bank order of two files: their full paths compared part by part (split at
    "/"), each pair naturally and ignoring case (Pad 2 before Pad 10); when one path
    is a prefix of the other, the one with fewer parts first. Negative, 0 or positive. */
int compareBankOrder (const juce::File& a, const juce::File& b);

/** Sorts files in bank order (files equal but for letter case in no fixed order). */
void sortInBankOrder (juce::Array<juce::File>& files);

/** Sorts files of one folder in bank order: the same order, from their names alone. */
void sortInFolderOrder (juce::Array<juce::File>& files);

/** Sorts index rows by their file's full path compared as one text, naturally and
    ignoring case. Unlike the bank order, rows of a folder "Pads 2" come before those
    of "Pads", as a blank sorts before "/". */
void sortIndexEntries (std::vector<BankIndex::Entry>& entries);

/** The order of sortIndexEntries: whether row a comes before row b. */
bool comesBeforeInIndex (const BankIndex::Entry& a, const BankIndex::Entry& b);
} // namespace t618::bank
