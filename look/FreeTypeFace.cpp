/*
 * Answers glyph lookups, metrics and outlines for one font face through FreeType. Either
 * constructor starts a library and opens the face in it; a failure at any step leaves the face
 * null, and the queries then answer as for a font without glyphs. Outlines are loaded in font
 * units and walked by four callbacks, which append to a juce path in scaled ems with y turned
 * downwards. Loading a glyph overwrites the face's one glyph slot, so even const calls change
 * shared state.
 */
#include "look/FreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace t618::gui
{
struct FreeTypeFace::Handles
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    Handles()
    {
        if (FT_Init_FreeType (&library) != 0)
            library = nullptr;
    }

    // The face goes first: closing the library also destroys the faces still open in it.
    ~Handles()
    {
        if (face != nullptr)
            FT_Done_Face (face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    // Drops a face without a Unicode charmap, because the lookups pass code points and another
    // encoding would map them to the wrong glyphs.
    void keepIfUnicode()
    {
        if (face != nullptr && FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0)
        {
            FT_Done_Face (face);
            face = nullptr;
        }
    }
};

FreeTypeFace::FreeTypeFace (const juce::File& file, int index) : handles (std::make_unique<Handles>())
{
    if (handles->library != nullptr
        && FT_New_Face (handles->library, file.getFullPathName().toRawUTF8(), index, &handles->face) != 0)
        handles->face = nullptr;
    handles->keepIfUnicode();
}

FreeTypeFace::FreeTypeFace (const void* data, size_t size) : handles (std::make_unique<Handles>())
{
    if (handles->library != nullptr
        && FT_New_Memory_Face (handles->library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &handles->face)
               != 0)
        handles->face = nullptr;
    handles->keepIfUnicode();
}

FreeTypeFace::~FreeTypeFace() = default;

bool FreeTypeFace::isOpen() const noexcept
{
    return handles->face != nullptr;
}

bool FreeTypeFace::hasGlyphFor (juce::juce_wchar c) const
{
    return isOpen() && FT_Get_Char_Index (handles->face, (FT_ULong) c) != 0;
}

// The descender is negative below the baseline, so subtracting it adds its depth: 1900 and -500 in
// an em of 2000 give 1.2. An em of 0, as in bitmap-only fonts, would divide by zero and yields 1
// instead.
float FreeTypeFace::heightInEms() const noexcept
{
    const auto* face = handles->face;
    if (face == nullptr || face->units_per_EM == 0)
        return 1.0f;
    return (float) (face->ascender - face->descender) / (float) face->units_per_EM;
}

namespace
{
// The outline walk's target: the path and the scale from font units.
struct OutlineSink
{
    juce::Path& path;
    float scale;

    // At a scale of 0.001 the font point (500, 700) becomes (0.5, -0.7).
    juce::Point<float> at (const FT_Vector* v) const { return { scale * (float) v->x, -scale * (float) v->y }; }
};

// FreeType reports no end of a contour, so each new contour closes the one before it;
// getGlyphOutline closes the last. Returning 0 lets the walk go on.
int moveTo (const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*> (user);
    if (! sink.path.isEmpty())
        sink.path.closeSubPath();
    sink.path.startNewSubPath (sink.at (to));
    return 0;
}

int lineTo (const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*> (user);
    sink.path.lineTo (sink.at (to));
    return 0;
}

int conicTo (const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*> (user);
    sink.path.quadraticTo (sink.at (control), sink.at (to));
    return 0;
}

int cubicTo (const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*> (user);
    sink.path.cubicTo (sink.at (control1), sink.at (control2), sink.at (to));
    return 0;
}
} // namespace

bool FreeTypeFace::getOutline (juce::juce_wchar c, float scale, juce::Path& outline, float& advance) const
{
    // Index 0 is refused here, while getGlyphOutline accepts it and gives the missing-glyph box.
    const auto glyphIndex = glyphIndexOf (c);
    return glyphIndex != 0 && getGlyphOutline (glyphIndex, scale, outline, advance);
}

int FreeTypeFace::glyphIndexOf (juce::juce_wchar c) const
{
    return isOpen() ? (int) FT_Get_Char_Index (handles->face, (FT_ULong) c) : 0;
}

bool FreeTypeFace::getGlyphOutline (int glyphIndex, float scale, juce::Path& outline, float& advance) const
{
    auto* face = handles->face;
    if (face == nullptr || face->units_per_EM == 0 || glyphIndex < 0 || glyphIndex >= face->num_glyphs
        || FT_Load_Glyph (face, (FT_UInt) glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    const auto unitScale = scale / (float) face->units_per_EM;
    OutlineSink sink { outline, unitScale };
    FT_Outline_Funcs walk {};
    walk.move_to = moveTo;
    walk.line_to = lineTo;
    walk.conic_to = conicTo;
    walk.cubic_to = cubicTo;
    // A walk that fails midway may leave some contours in the path; the advance is then still
    // unset.
    if (FT_Outline_Decompose (&face->glyph->outline, &walk, &sink) != 0)
        return false;
    // A space has no contours: the path stays as it was, and the call still succeeds with an
    // advance.
    if (! outline.isEmpty())
        outline.closeSubPath();
    advance = unitScale * (float) face->glyph->metrics.horiAdvance;
    return true;
}

float FreeTypeFace::ascentInEms() const noexcept
{
    const auto* face = handles->face;
    // Without a usable face, 0.8 here and 0.2 for the descent add up to the 1.0 of heightInEms.
    return face == nullptr || face->units_per_EM == 0 ? 0.8f : (float) face->ascender / (float) face->units_per_EM;
}

float FreeTypeFace::descentInEms() const noexcept
{
    const auto* face = handles->face;
    return face == nullptr || face->units_per_EM == 0 ? 0.2f : (float) -face->descender / (float) face->units_per_EM;
}
} // namespace t618::gui
