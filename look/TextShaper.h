#pragma once

#include "look/BidiLevels.h"
#include "look/FallbackFaces.h"
#include "look/ShapedText.h"
#include "look/ShapingFace.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <list>
#include <memory>
#include <unordered_map>

namespace t618::gui
{
/** Shapes lines of text for a typeface made of a primary face and the system's
    fallbacks: the bidirectional algorithm orders the line, each character goes to
    the primary face when it has it, else to the fallback fontconfig finds for it
    (a mark or a joiner stays with the face of its letter), and each run of one
    level, face and script is shaped by HarfBuzz. Shaped lines are kept by text, most
    recently used first, so a list repainting its rows shapes each name once.
    GUI threads only, like all text layout. */
class TextShaper
{
public:
    /** `primaryData`: the primary face's font file, outliving the shaper; `primaryHas`
        tells which characters it draws; `emScale`: its em in the text's units. */
    TextShaper (const void* primaryData, size_t primarySize, const juce::String& family, float emScale,
                std::shared_ptr<FallbackFaces> fallbacks, std::function<bool (juce::juce_wchar)> primaryHas);
    ~TextShaper();

    static constexpr size_t keptTexts = 512;

    /** Whether drawing the text letter by letter, left to right, in the primary face
        would be wrong: a character it lacks, or one that runs right to left or
        changes the direction. Most names are drawn unshaped, as before. */
    bool needsShaping (const juce::String& text) const;

    /** The line shaped, from the kept ones when it was shaped before. */
    std::shared_ptr<const ShapedText> shape (const juce::String& text,
                                             BidiLevels::Direction direction = BidiLevels::Direction::fromText);

    /** How many lines were shaped, not taken from the kept ones. */
    int getShapingCount() const;

private:
    struct Item
    {
        int face = 0; // 0: the primary face; else the fallback's number
        juce::uint32 script = 0;
    };

    std::shared_ptr<const ShapedText> shapeLine (const juce::String& text, BidiLevels::Direction direction);
    std::vector<Item> itemise (const std::vector<juce::juce_wchar>& chars);
    bool faceHas (int face, juce::juce_wchar c) const;
    int faceOf (juce::juce_wchar c, int previousFace);
    const ShapingFace* shapingFace (int face);

    ShapingFace primary;
    std::shared_ptr<FallbackFaces> fallbacks;
    std::function<bool (juce::juce_wchar)> primaryHas;

    mutable juce::CriticalSection lock;
    using Key = std::pair<juce::String, BidiLevels::Direction>;
    struct KeyHash
    {
        size_t operator() (const Key& k) const noexcept { return (size_t) k.first.hash() ^ (size_t) k.second; }
    };
    std::list<Key> recent; // most recently used first
    struct Kept
    {
        std::shared_ptr<const ShapedText> shaped;
        std::list<Key>::iterator place;
    };
    std::unordered_map<Key, Kept, KeyHash> kept;
    int shapings = 0;

    JUCE_DECLARE_NON_COPYABLE (TextShaper)
};
} // namespace t618::gui
