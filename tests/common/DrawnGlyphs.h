#pragma once

// Which glyphs a component draws, and whether any is a face's missing-glyph box:
// the component paints into an image through a renderer that notes every glyph
// with the typeface that drew it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>
#include <vector>

namespace t618test
{
struct DrawnGlyph
{
    juce::Typeface::Ptr typeface;
    int glyph = 0;
};

/** The framework's software renderer, noting each glyph it draws. */
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    GlyphRecorder (const juce::Image& image, std::vector<DrawnGlyph>& into)
        : juce::LowLevelGraphicsSoftwareRenderer (image), drawn (into)
    {
    }

    void drawGlyph (int glyph, const juce::AffineTransform& transform) override
    {
        drawn.push_back ({ getFont().getTypefacePtr(), glyph });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, transform);
    }

private:
    std::vector<DrawnGlyph>& drawn;
};

/** Paints a component and its children at scale 1; the glyphs it drew. */
inline std::vector<DrawnGlyph> paintNotingGlyphs (juce::Component& c, juce::Image* keep = nullptr)
{
    std::vector<DrawnGlyph> drawn;
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    {
        GlyphRecorder recorder (image, drawn);
        juce::Graphics g (recorder);
        c.paintEntireComponent (g, true);
    }
    if (keep != nullptr)
        *keep = image;
    return drawn;
}

/** Writes an image as a PNG file named `name` into the folder $T618_KEEP_IMAGES, when
    that is set, to look at what a test drew; nothing otherwise. */
inline void keepImageIfAsked (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("T618_KEEP_IMAGES", {});
    if (folder.isEmpty())
        return;
    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** A glyph's outline, as text to compare. */
inline juce::String outlineOf (juce::Typeface& face, int glyph)
{
    juce::Path outline;
    face.getOutlineForGlyph (glyph, outline);
    return outline.toString();
}

/** The outline a face draws for a character no font has: its missing-glyph box. */
inline juce::String missingGlyphOutlineOf (juce::Typeface& face)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    face.getGlyphPositions (juce::String::charToString ((juce::juce_wchar) 0xFFFF), glyphs, offsets);
    return glyphs.isEmpty() ? juce::String() : outlineOf (face, glyphs.getFirst());
}

struct GlyphCount
{
    int boxes = 0; // drawn as the face's missing-glyph box
    int inked = 0; // drawn with an outline of their own
};

inline GlyphCount countGlyphs (const std::vector<DrawnGlyph>& drawn)
{
    GlyphCount count;
    for (const auto& d : drawn)
    {
        if (d.typeface == nullptr)
            continue;
        const auto outline = outlineOf (*d.typeface, d.glyph);
        if (outline.isEmpty())
            continue;
        if (outline == missingGlyphOutlineOf (*d.typeface))
            ++count.boxes;
        else
            ++count.inked;
    }
    return count;
}

/** Preset names in scripts Inter lacks, each with its test name. */
struct ScriptName
{
    const char* label;
    const char* utf8;
    /** The fewest glyphs with ink the name draws shaped, where the shaper joins
        letters into fewer glyphs; 0: one a visible character. */
    int shapedInkAtLeast = 0;

    juce::String text() const { return juce::String::fromUTF8 (utf8); }
};

/** Failures name the script, not the bytes of the record. */
inline void PrintTo (const ScriptName& name, std::ostream* out)
{
    *out << name.label;
}

inline const std::vector<ScriptName>& namesInOtherScripts()
{
    static const std::vector<ScriptName> names {
        { "Japanese", "\xe3\x83\x94\xe3\x82\xa2\xe3\x83\x8e\xe3\x81\xae\xe9\x9f\xb3" },            // ピアノの音
        { "Chinese", "\xe6\xb8\xa9\xe6\x9a\x96\xe7\x9a\x84\xe9\x92\xa2\xe7\x90\xb4" },             // 温暖的钢琴
        { "Arabic", "\xd8\xa8\xd9\x8a\xd8\xa7\xd9\x86\xd9\x88 \xd8\xaf\xd8\xa7\xd9\x81\xd8\xa6" }, // بيانو دافئ
        { "Hebrew", "\xd7\xa4\xd7\xa1\xd7\xa0\xd7\xaa\xd7\xa8 \xd7\x97\xd7\x9d" },                 // פסנתר חם
        { "Emoji", "Keys \xf0\x9f\x8e\xb9\xf0\x9f\x94\xa5 \xe2\x9d\xa4\xef\xb8\x8f" }, // Keys 🎹🔥 ❤️
        { "Korean", "\xeb\x94\xb0\xeb\x9c\xbb\xed\x95\x9c \xed\x94\xbc\xec\x95\x84\xeb\x85\xb8" }, // 따뜻한 피아노
        // เปียโนอุ่น: a vowel above, a vowel below and a tone mark over it
        { "Thai", "\xe0\xb9\x80\xe0\xb8\x9b\xe0\xb8\xb5\xe0\xb8\xa2\xe0\xb9\x82"
                  "\xe0\xb8\x99\xe0\xb8\xad\xe0\xb8\xb8\xe0\xb9\x88\xe0\xb8\x99" },
        // गर्म पियानो: र with its virama becomes a mark over म; a face may join any
        // syllable's letters, so one glyph a syllable (five) is the least.
        { "Devanagari",
          "\xe0\xa4\x97\xe0\xa4\xb0\xe0\xa5\x8d\xe0\xa4\xae "
          "\xe0\xa4\xaa\xe0\xa4\xbf\xe0\xa4\xaf\xe0\xa4\xbe\xe0\xa4\xa8\xe0\xa5\x8b",
          5 },
    };
    return names;
}

/** How many characters of a text should leave ink: not spaces, not variation selectors. */
inline int visibleCharacters (const juce::String& text)
{
    int n = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! juce::CharacterFunctions::isWhitespace (c) && ! (c >= 0xFE00 && c <= 0xFE0F))
            ++n;
    }
    return n;
}

/** How many glyphs with ink a name draws at least once shaped. */
inline int shapedInkAtLeast (const ScriptName& name)
{
    return name.shapedInkAtLeast > 0 ? name.shapedInkAtLeast : visibleCharacters (name.text());
}
} // namespace t618test
