/*
 * Keeps a starred list in a hash map that ignores letter case, filled once in the constructor. A
 * lookup finds at most one entry, which namesSameStarredItem must then confirm. Texts that
 * CaseBlindEqual holds equal must hash alike, so the hash takes each character's upper case.
 */
#include "bank/StarredPaths.h"

namespace t618::bank
{
StarredPaths::StarredPaths (const FavouritesList& list)
{
    entries.reserve ((size_t) list.size());
    for (const auto& entry : list)
        entries.emplace (entry, entry); // an earlier case variant stays
}

bool StarredPaths::contains (const juce::String& path) const
{
    const auto found = entries.find (path);
    return path.isNotEmpty() && found != entries.end() && namesSameStarredItem (found->second, path);
}

StarredPaths::CaseBlindHash::CaseBlindHash() noexcept
{
    for (int c = 0; c < asciiSize; ++c)
        asciiUpper[c] = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) c);
}

size_t StarredPaths::CaseBlindHash::operator() (const juce::String& text) const noexcept
{
    size_t hash = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto upper = c < asciiSize ? asciiUpper[c] : juce::CharacterFunctions::toUpperCase (c);
        // Both "ab" and "AB" give 65 * 101 + 66 = 6631.
        hash = hash * 101 + (size_t) upper;
    }
    return hash;
}
} // namespace t618::bank
