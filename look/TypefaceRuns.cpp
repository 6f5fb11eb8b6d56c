#include "look/TypefaceRuns.h"

namespace t618::gui
{
bool TypefaceRuns::drawsNothing (juce::juce_wchar c) noexcept
{
    const auto in = [c] (juce::juce_wchar first, juce::juce_wchar last) { return c >= first && c <= last; };
    return in (0x200B, 0x200F)      // zero widths, joiners, direction marks
           || in (0x202A, 0x202E)   // embeddings and overrides
           || in (0x2060, 0x206F)   // word joiner, isolates, invisible operators
           || in (0xFE00, 0xFE0F)   // variation selectors (emoji or text presentation)
           || c == 0xFEFF           // byte-order mark
           || in (0xE0000, 0xE007F) // tag characters of flag sequences
           || in (0xE0100, 0xE01EF);
}

std::vector<TypefaceRuns::Run> TypefaceRuns::split (const juce::String& text, const FaceChooser& faceFor)
{
    std::vector<Run> runs;
    int index = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();
        const auto face = drawsNothing (c) ? invisible : faceFor (c);
        if (! runs.empty() && runs.back().face == face)
            ++runs.back().length;
        else
            runs.push_back ({ index, 1, face });
    }
    return runs;
}
} // namespace t618::gui
