#pragma once

#include "bank/Favourites.h"

#include <unordered_map>

namespace t618::bank
{
/** A starred list made quick to ask, for callers that ask once per row or per match:
    whether a bank-relative path is starred, by the same rule as isInFavourites, in
    constant time (a star that differs from the path only in letter case costs a look
    at the two files). Built from a list as read; it does not follow later changes. */
class StarredPaths
{
public:
    StarredPaths() = default;
    explicit StarredPaths (const FavouritesList& list);

    /** Whether path is starred: an entry equals it, or equals it ignoring letter case
        and names the same item (namesSameStarredItem). */
    bool contains (const juce::String& path) const;

    /** Hashing and comparing that ignore letter case as juce::String::equalsIgnoreCase
        does (character by character, by their upper case in the C library's locale),
        without making new texts. */
    struct CaseBlindHash
    {
        CaseBlindHash() noexcept;
        size_t operator() (const juce::String& text) const noexcept;

    private:
        static constexpr int asciiSize = 128;
        juce::juce_wchar asciiUpper[asciiSize]; // looked up once: most path characters are ASCII
    };
    struct CaseBlindEqual
    {
        bool operator() (const juce::String& a, const juce::String& b) const noexcept { return a.equalsIgnoreCase (b); }
    };

private:
    // The first entry of each group of entries equal ignoring case, by itself.
    std::unordered_map<juce::String, juce::String, CaseBlindHash, CaseBlindEqual> entries;
};
} // namespace t618::bank
