/*
 * Builds the curve picture in two stages, so that a repaint redoes only what changed. paint reuses
 * image unless it is dirty or the pixel scale differs; otherwise draw compares a fresh BandsKey,
 * redraws bandsImage if needed, copies the used rectangle into image and lays the emphasised band
 * and measured curve on top. Curves are worked out in plot-local units, which the Graphics
 * transform turns into pixels. content must be settled before the copy, because paint shows
 * nothing outside it.
 */
#include "display/CurveLayer.h"

#include "display/BandCardControl.h"
#include "display/DisplayBands.h"
#include "display/EdgeClippedLine.h"
#include "display/LayerImage.h"
#include "display/MeasuredCurve.h"
#include "display/PlotPointer.h"
#include "look/Rounding.h"

#include <cstring>

namespace t618::gui
{
namespace
{
const juce::Colour curveColour (0xfff4f4f4);
constexpr float flatRowDb = 0.02f;
constexpr float bandOvershoot = 4.0f; // pixels a band curve runs beyond the plot's edges
} // namespace

// A field added to BandsKey must be compared here too, or a change in it leaves the old bands
// picture in use.
bool CurveLayer::BandsKey::operator== (const BandsKey& o) const
{
    return pixelScale == o.pixelScale && plot == o.plot && height == o.height && sampleRate == o.sampleRate
           && range == o.range && tableVersion == o.tableVersion && hovered == o.hovered && drag == o.drag
           && card == o.card && solo == o.solo && rowVersions == o.rowVersions && colours == o.colours
           && active == o.active;
}

void CurveLayer::paint (juce::Graphics& g, const DisplayView& view, float p)
{
    if (dirty || ! image.isValid() || p != scale)
        draw (view, p);
    if (content.isEmpty())
        return;
    const auto plot = view.axes.getPlotArea();
    // Content's pixel offset is applied first, then pixels shrink to units, then the plot's corner
    // is added. At scale 2, content at x 30 in a plot at x 10 lands at 30 / 2 + 10 = 25.
    g.drawImageTransformed (image.getClippedImage (content),
                            juce::AffineTransform::translation ((float) content.getX(), (float) content.getY())
                                .scaled (1.0f / scale)
                                .translated ((float) plot.getX(), (float) plot.getY()));
}

// The hovered and dragged bands belong to the key because bandsImage leaves them out, so another
// choice changes which curves it holds. Their row versions are fixed at -1, so new rows for a band
// being dragged do not by themselves force that picture to be drawn again.
CurveLayer::BandsKey CurveLayer::makeBandsKey (const DisplayView& view, float p)
{
    BandsKey key;
    key.pixelScale = p;
    key.plot = view.axes.getPlotArea();
    key.height = view.axes.getHeight();
    key.sampleRate = view.axes.getSampleRate();
    key.range = view.axes.getRange();
    const auto& response = view.bands.getResponse();
    key.tableVersion = response.getTableVersion();
    key.hovered = view.pointer.getHoveredBand();
    key.drag = view.pointer.getDragBand();
    key.card = view.card.getBand();
    key.solo = view.edits.getSoloBand();
    for (int b = 0; b < band::count; ++b)
    {
        // The focused band is drawn on top of the cached picture, not into it.
        key.rowVersions[(size_t) b] = b == key.hovered || b == key.drag ? -1 : response.getRowVersion (b);
        key.colours[(size_t) b] = view.settings.getBandColour (b).getARGB();
        key.active[(size_t) b] = view.bands.getDot (b).active;
    }
    return key;
}

void CurveLayer::drawBands (const DisplayView& view, float p, int w, int h)
{
    prepareLayer (bandsImage, w, h);
    juce::Graphics g (bandsImage);
    g.addTransform (juce::AffineTransform::scale (p));
    bandsContent = {};
    const int hovered = view.pointer.getHoveredBand(), drag = view.pointer.getDragBand();
    for (int b = 0; b < band::count; ++b)
        if (b != hovered && b != drag)
            bandsContent = bandsContent.getUnion (paintBand (g, view, b));
}

void CurveLayer::draw (const DisplayView& view, float p)
{
    dirty = false;
    scale = p;
    const auto plot = view.axes.getPlotArea();
    const int w = std::max (1, roundHalfEven (plot.getWidth() * p)),
              h = std::max (1, roundHalfEven (plot.getHeight() * p));

    const auto key = makeBandsKey (view, p);
    if (! (key == bandsKey) || ! bandsImage.isValid() || bandsImage.getWidth() != w || bandsImage.getHeight() != h)
    {
        drawBands (view, p, w, h);
        bandsKey = key;
    }

    // The new image is left uncleared: the copy below fills the pixels inside content, and paint
    // shows no others.
    if (! image.isValid() || image.getWidth() != w || image.getHeight() != h)
        image = juce::Image (juce::Image::ARGB, w, h, false);

    const float s = view.axes.getScale();
    const int focused = view.pointer.getEmphasisedCurve();
    const auto& curvePath = view.curve.getPath();
    auto local = curvePath;
    local.applyTransform (juce::AffineTransform::translation ((float) -plot.getX(), (float) -plot.getY()));
    auto area = bandsContent;
    if (focused >= 0)
        area = area.getUnion (bandBounds (view, focused));
    // Half of the widest stroke, 6 * s, reaches 3 * s beyond the path; the extra unit is slack.
    if (! curvePath.isEmpty())
        area = area.getUnion (local.getBounds().expanded (3.0f * s + 1.0f));

    // Only the part with something drawn in it is refreshed here and later blended
    // over the analyser; what lies outside it is never shown.
    content = (area * p).getSmallestIntegerContainer().expanded (2).getIntersection (image.getBounds());
    // Copying replaces pixels instead of blending, which wipes the previous focused curve and
    // measured line from this rectangle. The byte count comes from the source's stride, so both
    // images must share a pixel format. The block also ends both BitmapData views before a
    // Graphics opens on image.
    if (! content.isEmpty())
    {
        const juce::Image::BitmapData from (bandsImage, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to (image, juce::Image::BitmapData::writeOnly);
        const auto bytes = (size_t) (content.getWidth() * from.pixelStride);
        for (int y = content.getY(); y < content.getBottom(); ++y)
            std::memcpy (to.getPixelPointer (content.getX(), y), from.getPixelPointer (content.getX(), y), bytes);
    }

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (p));
    if (focused >= 0)
        paintBand (g, view, focused);
    if (! curvePath.isEmpty())
    {
        g.setColour (curveColour.withAlpha (0.14f));
        g.strokePath (local,
                      juce::PathStrokeType (6.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (curveColour);
        g.strokePath (local,
                      juce::PathStrokeType (2.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

// Works out paintBand's reach from the row's extremes alone, since draw needs the area before it
// paints. If this came out smaller than the drawn curve, the curve would be cut off at content's
// edge. The flatness threshold is the same in both.
juce::Rectangle<float> CurveLayer::bandBounds (const DisplayView& view, int b)
{
    const auto& row = view.bands.getResponse().getRow (b);
    if (row.empty())
        return {};
    const auto [low, high] = std::minmax_element (row.begin(), row.end());
    if (std::max (std::abs (*low), std::abs (*high)) < flatRowDb)
        return {};
    const auto& axes = view.axes;
    const float s = axes.getScale();
    const float oy = (float) axes.getPlotArea().getY(), ph = (float) axes.getPlotArea().getHeight();
    const float top = juce::jlimit (-bandOvershoot, ph + bandOvershoot, axes.gainToY (*high) - oy);
    const float bottom = juce::jlimit (-bandOvershoot, ph + bandOvershoot, axes.gainToY (*low) - oy);
    const float zero = axes.gainToY (0.0f) - oy;
    // The fill runs to the zero line, so the box includes it even when the row stays on one side:
    // top 40, bottom 90 and zero 100 give 40 to 100, before the stroke margin.
    const float y0 = std::min (top, zero), y1 = std::max (bottom, zero);
    return { -2.0f * s, y0 - 2.0f * s, (float) axes.getPlotArea().getWidth() + 4.0f * s, y1 - y0 + 4.0f * s };
}

juce::Rectangle<float> CurveLayer::paintBand (juce::Graphics& g, const DisplayView& view, int b)
{
    const auto& response = view.bands.getResponse();
    const auto& table = response.getFrequencies();
    const auto& row = response.getRow (b);
    // A row of another length cannot be paired with the table's frequencies, so nothing is drawn.
    if (table.empty() || row.size() != table.size())
        return {};

    const auto& axes = view.axes;
    const float s = axes.getScale();
    const auto plot = axes.getPlotArea();
    const float ox = (float) plot.getX(), oy = (float) plot.getY(), ph = (float) plot.getHeight();
    juce::Path path;
    float largest = 0.0f;
    EdgeClippedLine line (path, -bandOvershoot, ph + bandOvershoot);
    for (size_t i = 0; i < table.size(); ++i)
    {
        line.add (axes.frequencyToX (table[i]) - ox, axes.gainToY (row[i]) - oy);
        largest = std::max (largest, std::abs (row[i]));
    }
    if (largest < flatRowDb)
        return {};

    const auto c = view.shownColour (b);
    const bool emphasised = view.isEmphasised (b);
    const int solo = view.edits.getSoloBand();
    // Multiplies the alphas of an active band: unemphasised beside a soloed one, it fills at 0.2 *
    // 0.35 = 0.07 and strokes at 0.8 * 0.35 = 0.28.
    const float a = solo >= 0 && solo != b ? 0.35f : 1.0f;

    if (view.bands.getDot (b).active)
    {
        const float range = axes.getRange();
        // Height of 0 dB between +range at the top and -range at the bottom: range 12 and ph 300
        // give 300 * -12 / -24 = 150.
        const float z = ph * (0.0f - range) / (-range - range);
        // Only this copy is closed along the zero line; path stays open, so its stroke follows the
        // curve alone.
        juce::Path area (path);
        area.lineTo (axes.frequencyToX (table.back()) - ox, z);
        area.lineTo (axes.frequencyToX (table.front()) - ox, z);
        area.closeSubPath();
        g.setColour (c.withAlpha ((emphasised ? 0.34f : 0.2f) * a));
        g.fillPath (area);
        g.setColour (c.withAlpha (emphasised ? a : 0.8f * a));
        g.strokePath (path, juce::PathStrokeType (emphasised ? 1.8f * s : 1.2f * s, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
        return area.getBounds().getUnion (path.getBounds()).expanded (2.0f * s);
    }

    const float dashes[] { 3.0f * s, 3.0f * s };
    juce::Path dashed;
    // The result is the outline of the dashes, so it is filled, not stroked, and its bounds
    // already include the line's width.
    juce::PathStrokeType (1.2f * s).createDashedStroke (dashed, path, dashes, 2);
    g.setColour (c.withAlpha (emphasised ? 0.9f : 0.6f));
    g.fillPath (dashed);
    return dashed.getBounds();
}
} // namespace t618::gui
