/*
 * Runs HarfBuzz on a stretch of text and appends the resulting glyphs, scaled from font units to
 * the text's units. Each constructor opens the same font twice, once for shaping in Handles and
 * once as the typeface that draws, with the same face and scale so that glyph numbers and sizes
 * agree. shape only reads the shared font and makes its own buffer for each call.
 */
#include "look/ShapingFace.h"

#include <hb.h>

namespace t618::gui
{
struct ShapingFace::Handles
{
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    float unitScale = 0.0f; // font units to the text's units

    Handles (hb_blob_t* blob, int index, float emScale)
    {
        face = hb_face_create (blob, (unsigned int) index);
        // The face keeps its own reference to the blob, so this one can be released at once.
        hb_blob_destroy (blob);
        const auto unitsPerEm = hb_face_get_upem (face);
        // The empty face (a file that is no font) has no glyphs: it is left closed.
        if (hb_face_get_glyph_count (face) == 0 || unitsPerEm == 0)
            return;
        font = hb_font_create (face);
        hb_font_make_immutable (font);
        // A new HarfBuzz font reports positions in font units. With 2048 units per em and an
        // emScale of 0.8, an advance of 1024 becomes 0.4.
        unitScale = emScale / (float) unitsPerEm;
    }

    ~Handles()
    {
        if (font != nullptr)
            hb_font_destroy (font);
        hb_face_destroy (face);
    }

    JUCE_DECLARE_NON_COPYABLE (Handles)
};

ShapingFace::ShapingFace (const juce::File& file, int index, const juce::String& family, float scale)
    : handles (std::make_unique<Handles> (hb_blob_create_from_file (file.getFullPathName().toRawUTF8()), index, scale)),
      typeface (new GlyphIndexTypeface (file, index, family, scale))
{
}

ShapingFace::ShapingFace (const void* data, size_t size, const juce::String& family, float scale)
    : handles (std::make_unique<Handles> (hb_blob_create (static_cast<const char*> (data), (unsigned int) size,
                                                          HB_MEMORY_MODE_READONLY, nullptr, nullptr),
                                          0, scale)),
      typeface (new GlyphIndexTypeface (data, size, family, scale))
{
}

ShapingFace::~ShapingFace() = default;

bool ShapingFace::isOpen() const noexcept
{
    // Both halves must have opened: one without the other could shape glyphs but not draw them, or
    // the reverse.
    return handles->font != nullptr && typeface->isOpen();
}

void ShapingFace::shape (const Run& run, std::vector<Glyph>& glyphs) const
{
    if (! isOpen() || run.length <= 0)
        return;

    static_assert (sizeof (juce::juce_wchar) == sizeof (hb_codepoint_t));
    auto* buffer = hb_buffer_create();
    // The whole text is passed with the run's range, so the characters around it act as context
    // and cluster values are indices into the whole text.
    hb_buffer_add_utf32 (buffer, reinterpret_cast<const hb_codepoint_t*> (run.text.data()), (int) run.text.size(),
                         (unsigned int) run.start, run.length);
    // The text's ends, where a run reaches them, are its beginning and end: no context beyond.
    auto flags = (int) HB_BUFFER_FLAG_DEFAULT;
    if (run.start == 0)
        flags |= HB_BUFFER_FLAG_BOT;
    if (run.start + run.length == (int) run.text.size())
        flags |= HB_BUFFER_FLAG_EOT;
    hb_buffer_set_flags (buffer, (hb_buffer_flags_t) flags);
    hb_buffer_set_direction (buffer, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script (buffer, (hb_script_t) run.script);
    // Guessing fills in only what is still unset, so the direction and script set above stay.
    hb_buffer_guess_segment_properties (buffer); // the language: the process's
    hb_shape (handles->font, buffer, nullptr, 0);

    unsigned int count = 0;
    const auto* infos = hb_buffer_get_glyph_infos (buffer, &count);
    const auto* positions = hb_buffer_get_glyph_positions (buffer, &count);
    const auto scale = handles->unitScale;
    // The y offset changes sign because HarfBuzz's y axis points up and the text's points down.
    for (unsigned int i = 0; i < count; ++i)
        glyphs.push_back ({ (int) infos[i].codepoint, (int) infos[i].cluster, scale * (float) positions[i].x_advance,
                            scale * (float) positions[i].x_offset, -scale * (float) positions[i].y_offset });
    hb_buffer_destroy (buffer);
}
} // namespace t618::gui
