#include "bank/BankOrder.h"

#include "bank/NaturalSortKey.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>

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

constexpr size_t bytesPerUnit = 3;
constexpr size_t extraPerKey = 4 * bytesPerUnit;

size_t bytesOf (const juce::File& file)
{
    return file.getFullPathName().getNumBytesAsUTF8();
}

size_t bytesOf (const BankIndex::Entry& entry)
{
    return bytesOf (entry.file);
}

/** Sorts items by the keys appendKey appends for each, made once per item: a
    comparison of two keys is a comparison of bytes. The keys lie end to end in one
    buffer, so a big folder's sort makes no allocation per item. Stable, as the order
    of equal items is the input's. */
template <typename Items, typename AppendKey>
void sortByKeys (Items& items, AppendKey appendKey)
{
    const auto count = (size_t) items.size();
    std::string keys;
    // Room for the usual key (three bytes per character, a few units per run of
    // digits) at once: growing a buffer of many megabytes step by step costs more
    // than filling it.
    size_t room = 0;
    for (const auto& item : items)
        room += bytesOf (item) * bytesPerUnit + extraPerKey;
    keys.reserve (room);
    std::vector<size_t> ends;
    ends.reserve (count);
    for (const auto& item : items)
    {
        appendKey (keys, item);
        ends.push_back (keys.size());
    }

    const auto keyOf = [&keys, &ends] (size_t i)
    {
        const auto start = i == 0 ? size_t { 0 } : ends[i - 1];
        return std::string_view (keys).substr (start, ends[i] - start);
    };
    std::vector<size_t> order (count);
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(), [&keyOf] (size_t a, size_t b) { return keyOf (a) < keyOf (b); });

    std::vector<std::remove_reference_t<decltype (*items.begin())>> sorted;
    sorted.reserve (count);
    for (const auto i : order)
        sorted.push_back (std::move (items.begin()[(std::ptrdiff_t) i]));
    std::move (sorted.begin(), sorted.end(), items.begin());
}
} // namespace

// The sorts compare keys made once per path (NaturalSortKey), in the same order as
// the comparisons below, which stay the definition of both orders.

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
    sortByKeys (files, [] (std::string& keys, const juce::File& file)
                { NaturalSortKey::appendOfBankPath (keys, file.getFullPathName()); });
}

void sortInFolderOrder (juce::Array<juce::File>& files)
{
    // The paths share every part but the last, whose key is the name's own.
    sortByKeys (files,
                [] (std::string& keys, const juce::File& file)
                {
                    // A "/" is never part of a longer UTF-8 character.
                    const auto* path = file.getFullPathName().toRawUTF8();
                    const auto* slash = std::strrchr (path, '/');
                    NaturalSortKey::appendOfText (keys, juce::CharPointer_UTF8 (slash != nullptr ? slash + 1 : path));
                });
}

bool comesBeforeInIndex (const BankIndex::Entry& a, const BankIndex::Entry& b)
{
    return a.file.getFullPathName().compareNatural (b.file.getFullPathName(), false) < 0;
}

void sortIndexEntries (std::vector<BankIndex::Entry>& entries)
{
    sortByKeys (entries, [] (std::string& keys, const BankIndex::Entry& entry)
                { NaturalSortKey::appendOfText (keys, entry.file.getFullPathName().getCharPointer()); });
}
} // namespace t618::bank
