// The rules every text of the artwork keeps: legible at the panel's default
// size, whole, inside its cell, clear of every other text and of the editor's
// help line.

#include "panel/PanelLayout.h"
#include "tools/artwork/Artwork.h"

namespace t618::artwork
{
namespace
{
juce::String describe (const DrawnText& t)
{
    // Frame 0 is left out of the description, so a still picture and a strip's first frame read
    // alike.
    return t.image + (t.frame > 0 ? " frame " + juce::String (t.frame) : juce::String()) + " \"" + t.text + "\"";
}

juce::String rect (juce::Rectangle<float> r)
{
    // Rounded for reading: an overrun of a fraction of a pixel can print as if the text fitted.
    return r.toNearestInt().toString();
}
} // namespace

bool checkTexts (const std::vector<DrawnText>& texts, std::ostream& out)
{
    namespace PL = gui::PanelLayout;
    const juce::Rectangle<float> helpLine ((float) PL::helpLine.x, (float) PL::helpLine.y, (float) PL::helpLine.w,
                                           (float) PL::helpLine.h);
    // Both texts of a pair grow by half the gap on every side, so they meet when closer than the
    // whole gap. With a gap of 4, texts 3 apart fail and texts exactly 4 apart pass.
    constexpr float halfGap = 0.5f * minTextGap;
    bool ok = true;
    // Records the failure without stopping, so one run lists all the faults. An empty list of
    // texts passes.
    const auto fail = [&] (const juce::String& message)
    {
        out << message << "\n";
        ok = false;
    };
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const auto& t = texts[i];
        // The limit applies to the artwork's own pixels, twice the default size: a height of 15 is
        // reported as 7.50.
        if (t.height < minTextHeight)
            fail (describe (t) + " is " + juce::String (t.height / 2.0f, 2) + " px high at the default size");
        if (! t.whole)
            fail (describe (t) + " is cut: it does not fit its width");
        if (! t.cell.contains (t.ink))
            fail (describe (t) + " at " + rect (t.ink) + " leaves its cell " + rect (t.cell));
        if (t.image == backgroundFile && t.ink.intersects (helpLine))
            fail (describe (t) + " at " + rect (t.ink) + " lies under the help line");
        // Starting after i reports a clashing pair once and keeps a text from being compared with
        // itself.
        for (size_t j = i + 1; j < texts.size(); ++j)
        {
            const auto& u = texts[j];
            if (u.image == t.image && u.frame == t.frame
                && u.ink.expanded (halfGap).intersects (t.ink.expanded (halfGap)))
                fail (describe (t) + " at " + rect (t.ink) + " runs into \"" + u.text + "\" at " + rect (u.ink));
        }
    }
    return ok;
}
} // namespace t618::artwork
