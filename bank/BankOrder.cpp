#include "bank/BankOrder.h"

#include <algorithm>

namespace t618::bank
{
namespace
{
// The text of a path's part from start up to the next "/" or the end.
juce::String partAt (const juce::String& path, int start, int& next)
{
    const auto slash = path.indexOfChar (start, '/');
    next = slash < 0 ? path.length() + 1 : slash + 1;
    return path.substring (start, slash < 0 ? path.length() : slash);
}
} // namespace

// Sorting is stable merely because a merge sort never leaves the range, whatever the
// comparison answers for odd texts; callers rely on no particular order of equal items.

int compareBankOrder (const juce::File& a, const juce::File& b)
{
    const auto pathA = a.getFullPathName();
    const auto pathB = b.getFullPathName();
    const auto lengthA = pathA.length(), lengthB = pathB.length();

    // Parts before the first difference are equal in both paths: start at the part
    // that holds it (in one folder that is the file name alone).
    int common = 0, lastCommonSlash = -1;
    const auto shorter = juce::jmin (lengthA, lengthB);
    for (auto pa = pathA.getCharPointer(), pb = pathB.getCharPointer(); common < shorter && *pa == *pb; ++pa, ++pb)
    {
        if (*pa == '/')
            lastCommonSlash = common;
        ++common;
    }
    const auto partStart = lastCommonSlash + 1;
    int startA = partStart, startB = partStart;

    // A path of n slashes has n + 1 parts; the loop ends when either runs out.
    while (startA <= lengthA && startB <= lengthB)
    {
        int nextA = 0, nextB = 0;
        const auto partA = partAt (pathA, startA, nextA);
        const auto partB = partAt (pathB, startB, nextB);

        if (const auto order = partA.compareNatural (partB, false); order != 0)
            return order;

        startA = nextA;
        startB = nextB;
    }

    const bool moreA = startA <= lengthA, moreB = startB <= lengthB;
    return moreA == moreB ? 0 : (moreA ? 1 : -1);
}

void sortInBankOrder (juce::Array<juce::File>& files)
{
    std::stable_sort (files.begin(), files.end(),
                      [] (const juce::File& a, const juce::File& b) { return compareBankOrder (a, b) < 0; });
}

bool comesBeforeInIndex (const BankIndex::Entry& a, const BankIndex::Entry& b)
{
    return a.file.getFullPathName().compareNatural (b.file.getFullPathName(), false) < 0;
}

void sortIndexEntries (std::vector<BankIndex::Entry>& entries)
{
    std::stable_sort (entries.begin(), entries.end(), comesBeforeInIndex);
}
} // namespace t618::bank
