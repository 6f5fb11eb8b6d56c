/*
 * Finds, loads and numbers the system faces for characters the primary face lacks. faceFor goes
 * from the cheapest source to the dearest: the remembered answer, the faces already used for the
 * character's range, then fontconfig, whose candidates addFace loads or reuses. Faces are only
 * ever appended, so a number once given stays valid. The public methods take the lock; the private
 * helpers that touch shared state rely on faceFor holding it.
 */
#include "look/FallbackFaces.h"

#include <fontconfig/fontconfig.h>

namespace t618::gui
{
FallbackFaces::FallbackFaces (float heightInEms) : primaryHeightInEms (heightInEms)
{
}

FallbackFaces::~FallbackFaces() = default;

// The result is only a key for facesOfRange: 0x4E2D gives 0x2E80, the start of its wide area,
// while 0x05D0 lies in none and gives its block, 0x0500.
juce::juce_wchar FallbackFaces::rangeOf (juce::juce_wchar c) noexcept
{
    struct Area
    {
        juce::juce_wchar first, last;
    };
    static constexpr Area wide[] = {
        { 0x2E80, 0x9FFF },   // CJK radicals, kana, ideographs
        { 0xAC00, 0xD7FF },   // Hangul syllables
        { 0xF900, 0xFAFF },   // CJK compatibility ideographs
        { 0x1F000, 0x1FAFF }, // emoji and pictographs
        { 0x20000, 0x3FFFF }, // further ideographs
    };
    for (const auto& area : wide)
        if (c >= area.first && c <= area.last)
            return area.first;
    constexpr juce::juce_wchar blockMask = ~(juce::juce_wchar) 0xFF;
    return c & blockMask;
}

int FallbackFaces::faceFor (juce::juce_wchar c)
{
    const juce::ScopedLock hold (lock);
    if (const auto known = answers.find (c); known != answers.end())
        return known->second;

    auto number = none;
    // Creates an empty list the first time a range is seen. The reference stays good because
    // nothing below adds to this map.
    auto& nearby = facesOfRange[rangeOf (c)];
    for (const auto n : nearby)
        if (faces[(size_t) n - 1].face->hasGlyphFor (c))
        {
            number = n;
            break;
        }
    if (number == none)
    {
        number = findWithFontconfig (c);
        if (number != none && std::find (nearby.begin(), nearby.end(), number) == nearby.end())
            nearby.push_back (number);
    }
    // A failed search is stored too, or a character that no face has would cost a fontconfig query
    // each time it is drawn.
    answers[c] = number;
    return number;
}

juce::Typeface::Ptr FallbackFaces::getFace (int number) const
{
    const juce::ScopedLock hold (lock);
    if (number < 1 || number > (int) faces.size())
        return nullptr;
    return faces[(size_t) number - 1].face.get();
}

bool FallbackFaces::faceHas (int number, juce::juce_wchar c) const
{
    const juce::ScopedLock hold (lock);
    return number >= 1 && number <= (int) faces.size() && faces[(size_t) number - 1].face->hasGlyphFor (c);
}

const ShapingFace* FallbackFaces::getShapingFace (int number)
{
    const juce::ScopedLock hold (lock);
    if (number < 1 || number > (int) faces.size())
        return nullptr;
    auto& found = faces[(size_t) number - 1];
    // The shaping face is held by pointer, so the address returned here survives later growth of
    // the faces vector. The scale is the reciprocal of the primary height: 1.25 ems gives 0.8. The
    // lower limit of 0.1 keeps a zero height from dividing by zero.
    if (found.shaping == nullptr)
        found.shaping = std::make_unique<ShapingFace> (found.file, found.index, found.face->getName(),
                                                       1.0f / juce::jmax (0.1f, primaryHeightInEms));
    return found.shaping.get();
}

int FallbackFaces::getQueryCount() const
{
    const juce::ScopedLock hold (lock);
    return queries;
}

int FallbackFaces::findWithFontconfig (juce::juce_wchar c)
{
    ++queries;
    auto* pattern = FcPatternCreate();
    auto* wanted = FcCharSetCreate();
    // Either allocation may fail alone, so whichever succeeded is released here.
    if (pattern == nullptr || wanted == nullptr)
    {
        if (wanted != nullptr)
            FcCharSetDestroy (wanted);
        if (pattern != nullptr)
            FcPatternDestroy (pattern);
        return none;
    }
    FcCharSetAddChar (wanted, (FcChar32) c);
    FcPatternAddCharSet (pattern, FC_CHARSET, wanted);
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
    FcPatternAddBool (pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before the sort: they apply the user's configuration and fill
    // in the properties that matching expects.
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);

    auto number = none;
    FcResult result = FcResultNoMatch;
    // The list comes best match first. FcFalse keeps it untrimmed, so faces that add no new
    // characters over earlier ones stay available if those are rejected below.
    if (auto* sorted = FcFontSort (nullptr, pattern, FcFalse, nullptr, &result))
    {
        for (int i = 0; i < sorted->nfont && number == none; ++i)
        {
            auto* font = sorted->fonts[i];
            FcCharSet* has = nullptr;
            FcBool outline = FcFalse;
            FcBool colour = FcFalse;
            FcChar8* file = nullptr;
            FcChar8* family = nullptr;
            int index = 0;
            // Colour bitmap faces (emoji) have no outlines for the framework to fill.
            if (FcPatternGetCharSet (font, FC_CHARSET, 0, &has) != FcResultMatch
                || ! FcCharSetHasChar (has, (FcChar32) c)
                || FcPatternGetBool (font, FC_OUTLINE, 0, &outline) != FcResultMatch || ! outline
                || (FcPatternGetBool (font, FC_COLOR, 0, &colour) == FcResultMatch && colour)
                || FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger (font, FC_INDEX, 0, &index);
            FcPatternGetString (font, FC_FAMILY, 0, &family);
            // file and family point into the font's pattern, so they are copied into framework
            // objects before the set is destroyed. When addFace answers none, the loop goes on to
            // the next candidate.
            number = addFace (juce::File (juce::String::fromUTF8 (reinterpret_cast<const char*> (file))), index,
                              family != nullptr ? juce::String::fromUTF8 (reinterpret_cast<const char*> (family))
                                                : juce::String(),
                              c);
        }
        FcFontSetDestroy (sorted);
    }
    // The pattern keeps its own reference to the character set, so both are released here.
    FcCharSetDestroy (wanted);
    FcPatternDestroy (pattern);
    return number;
}

int FallbackFaces::addFace (const juce::File& file, int index, const juce::String& family, juce::juce_wchar c)
{
    // One file can hold several faces, so file and index together identify one. Reusing it keeps a
    // face found from two ranges under a single number.
    for (size_t i = 0; i < faces.size(); ++i)
        if (faces[i].file == file && faces[i].index == index)
            return faces[i].face->hasGlyphFor (c) ? (int) i + 1 : none;

    juce::ReferenceCountedObjectPtr<OutlineTypeface> face (
        new OutlineTypeface (file, index, family, primaryHeightInEms));
    // Fontconfig's claim is checked against the opened face. A rejected face is not stored, takes
    // no number and is freed on return.
    if (! face->isOpen() || ! face->hasGlyphFor (c))
        return none;
    faces.push_back ({ file, index, face, nullptr });
    // The size after the append is the new face's number: the third face sits at index 2 and is
    // number 3.
    return (int) faces.size();
}
} // namespace t618::gui
