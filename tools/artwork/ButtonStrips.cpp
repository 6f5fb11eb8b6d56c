// Strips of the switches and image buttons: frame 0 off, frame 1 on (the A/B
// copy icon has four frames).

#include "tools/artwork/Artwork.h"
#include "tools/artwork/Drawing.h"
#include "tools/artwork/Style.h"

namespace t618::artwork
{
namespace
{
using Area = juce::Rectangle<float>;
using FramePainter = std::function<void (juce::Graphics&, Area frame, bool on)>;

// Queues a two-frame strip, frameHeight * 2 pixels tall, without painting anything yet. The stored
// callback holds copies of the sizes and of paint, so it can run after this function has returned.
void addToggle (ArtworkList& list, const char* file, int width, int frameHeight, FramePainter paint)
{
    list.push_back ({ file, [=]
                      {
                          // The inner lambda can capture by reference because drawStrip calls it
                          // before returning. The painter gets the same rectangle at 0, 0 for both
                          // frames, since drawStrip moves the origin down for frame 1.
                          return drawStrip (
                              width, frameHeight, 2,
                              [&] (juce::Graphics& g, int frame, float)
                              { paint (g, Area (0.0f, 0.0f, (float) width, (float) frameHeight), frame == 1); });
                      } });
}

// The glow goes down first so that the crisp line lies on top of it. When off there is no halo,
// and symbolColour ignores the accent and returns a fixed grey.
void strokeSymbol (juce::Graphics& g, const juce::Path& p, bool on, juce::Colour accent, float thickness)
{
    if (on)
        drawGlow (g, p, accent, thickness);
    g.setColour (symbolColour (on, accent));
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Text counterpart of strokeSymbol. Leaving cell empty makes drawText record area as the text's
// cell.
void symbolText (juce::Graphics& g, const juce::String& text, float height, Area area, bool on, juce::Colour accent,
                 Area cell = {})
{
    const auto font = Style::Fonts::bold (height);
    g.setFont (font);
    if (on)
    {
        // Four copies at quarter strength, one pixel left, right, up and down, form the halo. They
        // go through g.drawText and not this namespace's drawText, so drawnTexts gets one entry
        // for the word instead of five.
        g.setColour (accent.withAlpha (0.25f));
        for (const auto& d : { juce::Point<float> (-1.0f, 0.0f), { 1.0f, 0.0f }, { 0.0f, -1.0f }, { 0.0f, 1.0f } })
            g.drawText (text, area.translated (d.x, d.y), juce::Justification::centred, false);
    }
    // Comes last so that the sharp text covers the halo copies.
    drawText (g, text, font, area, juce::Justification::centred, symbolColour (on, accent), cell);
}

/** A small square key of the top and bottom rows, with its symbol drawn by paintSymbol. */
FramePainter squareKey (juce::Colour accent, std::function<void (juce::Graphics&, Area, bool)> paintSymbol)
{
    // Captures by copy, because the returned painter outlives this call and its parameters.
    return [=] (juce::Graphics& g, Area frame, bool on)
    {
        // A 45 x 38 frame gives a 39 x 32 key and a 27 x 22 symbol area. The 3 pixel margin leaves
        // room for the outline and shadow, which drawKey paints partly outside the rectangle it is
        // given.
        const auto key = frame.reduced (3.0f, 3.0f);
        drawKey (g, key, on, accent);
        paintSymbol (g, key.reduced (6.0f, 5.0f), on);
    };
}

juce::Path powerSymbol (Area a)
{
    const auto c = a.getCentre();
    // Sizing from the shorter side keeps the ring round in a wide area: 27 x 22 gives r = 9.24.
    const float r = 0.42f * juce::jmin (a.getWidth(), a.getHeight());
    juce::Path p;
    // Arc angles run clockwise from twelve o'clock, so going from 0.65 to two pi minus 0.65 leaves
    // a gap of 1.3 radians at the top. The upright line below stands in that gap, so both angles
    // have to change together to keep it centred.
    p.addCentredArc (c.x, c.y, r, r, 0.0f, 0.65f, juce::MathConstants<float>::twoPi - 0.65f, true);
    p.startNewSubPath (c.x, c.y - 1.25f * r);
    p.lineTo (c.x, c.y - 0.2f * r);
    return p;
}

// Head and handle are placed in units of s, half the shorter side, around the centre, so the
// proportions hold at any size.
juce::Path hammerSymbol (Area a)
{
    const auto c = a.getCentre();
    const float s = 0.5f * juce::jmin (a.getWidth(), a.getHeight());
    juce::Path p;
    p.addRoundedRectangle (c.x - 0.95f * s, c.y - 0.9f * s, 1.3f * s, 0.55f * s, 0.12f * s);
    // The handle starts at the middle of the head's lower edge: the head spans -0.95 s to 0.35 s,
    // centred on -0.3 s, and ends at -0.9 s + 0.55 s = -0.35 s. Moving the head means moving this
    // point too.
    p.startNewSubPath (c.x - 0.3f * s, c.y - 0.35f * s);
    p.lineTo (c.x + 0.75f * s, c.y + 0.95f * s);
    return p;
}

// Draws a response curve as an open path. The low cut is the left-to-right mirror of the high cut,
// built from the same knee.
juce::Path filterSymbol (Area a, bool highCut)
{
    juce::Path p;
    const float x0 = a.getX(), x1 = a.getRight(), top = a.getY() + 0.3f * a.getHeight(), bottom = a.getBottom();
    // Share of the width that stays flat. For the high cut the line is level up to 55 %, then
    // bends through a control point at 75 %; for the low cut the control point is at 25 % and the
    // level part starts at 45 %.
    const float knee = 0.55f;
    if (highCut)
    {
        p.startNewSubPath (x0, top);
        p.lineTo (x0 + knee * a.getWidth(), top);
        p.quadraticTo (x0 + (knee + 0.2f) * a.getWidth(), top, x1, bottom);
    }
    else
    {
        p.startNewSubPath (x0, bottom);
        p.quadraticTo (x0 + (1.0f - knee - 0.2f) * a.getWidth(), top, x0 + (1.0f - knee) * a.getWidth(), top);
        p.lineTo (x1, top);
    }
    return p;
}

// With high set, the curve starts at the lower level y1 and steps up to y0 on the right; otherwise
// it starts at y0 on the left and steps down to y1.
juce::Path shelfSymbol (Area a, bool high)
{
    juce::Path p;
    const float x0 = a.getX(), x1 = a.getRight(), y0 = a.getY() + 0.15f * a.getHeight(),
                y1 = a.getBottom() - 0.15f * a.getHeight();
    const float mid = a.getCentreX(), half = 0.22f * a.getWidth();
    p.startNewSubPath (x0, high ? y1 : y0);
    p.lineTo (mid - half, high ? y1 : y0);
    // Both control points sit at mid, each at the height of its own end, so the S curve meets the
    // two flat parts without a corner. It takes up 44 % of the width, twice half.
    p.cubicTo (mid, high ? y1 : y0, mid, high ? y0 : y1, mid + half, high ? y0 : y1);
    p.lineTo (x1, high ? y0 : y1);
    return p;
}

/** A wide switch: a lamp, then a legend and a small response symbol. */
FramePainter lampKey (const juce::String& legend, juce::Colour accent, std::function<juce::Path (Area)> symbol)
{
    // Copies the legend, accent and symbol into the painter. An empty legend or a null symbol
    // simply leaves that part out.
    return [=] (juce::Graphics& g, Area frame, bool on)
    {
        const auto key = frame.reduced (3.0f, 3.0f);
        drawKey (g, key, on, accent);
        // From here inner is used up piece by piece: the lamp from the left, then the icon from
        // the right, and the legend gets what remains. The order matters, since each removal
        // shrinks inner for the next step.
        auto inner = key.reduced (8.0f, 4.0f);
        drawLamp (g, { inner.getX() + 5.0f, inner.getCentreY() }, 4.0f, accent, on);
        inner.removeFromLeft (14.0f);
        if (symbol != nullptr)
        {
            // removeFromRight takes no more than is left. In a 160 x 38 frame inner is 124 x 24
            // here, so the icon takes 31.2 and the legend keeps 92.8. In a 65 x 38 frame just 29
            // remain, and the icon takes it all.
            const auto icon = inner.removeFromRight (inner.getHeight() * 1.3f).reduced (1.0f, 4.0f);
            strokeSymbol (g, symbol (icon), on, accent, 1.8f);
        }
        // The legend is centred in inner, but the whole key is recorded as its cell. Its lit
        // colour is a fixed near-white and not the accent, which shows in the lamp, the symbol and
        // the key's ring.
        if (legend.isNotEmpty())
            drawText (g, legend, Style::Fonts::bold (minTextHeight), inner, juce::Justification::centred,
                      on ? juce::Colour (0xffeef1f4) : Style::legendDim, key);
    };
}

/** The band on/off switch: a translucent pill over the panel with a lamp at its
    left; the band's name printed on the panel shows through its right part. */
FramePainter bandSwitch (juce::Colour accent)
{
    return [=] (juce::Graphics& g, Area frame, bool on)
    {
        // In a 120 x 54 frame the pill is 82 x 30.4 at 13, 11.8. It leaves more free space on its
        // right than on its left.
        const auto pill =
            Area (0.1f * frame.getWidth(), 0.2f * frame.getHeight(), 0.7f * frame.getWidth(), 0.6f * frame.getHeight())
                .reduced (1.0f);
        const float corner = 0.5f * pill.getHeight();
        g.setColour (juce::Colour (0x70000000));
        g.fillRoundedRectangle (pill.translated (0.0f, 1.5f), corner);
        // The fill has low alpha, about 19 % on and 9 % off, so what lies beneath the image stays
        // visible. An opaque fill would cover the printed name.
        g.setColour (juce::Colour (on ? 0x30ffffff : 0x18ffffff));
        g.fillRoundedRectangle (pill, corner);
        g.setColour (on ? accent.withAlpha (0.7f) : juce::Colour (0x40ffffff));
        g.drawRoundedRectangle (pill.reduced (0.6f), corner, 1.2f);
        // The lamp sits at the centre of the pill's rounded left end, which is one corner radius
        // in from the edge.
        drawLamp (g, { pill.getX() + corner, pill.getCentreY() }, 0.3f * pill.getHeight(), accent, on);
    };
}

/** Two sheets, the front one lower and towards the slot the key copies onto:
    right on slot A (A over B), left on slot B (B over A). */
void drawCopyGlyph (juce::Graphics& g, Area key, bool pressed, bool towardsLeft)
{
    // The icon area stays centred in the key, which the mirroring below relies on. A 50 x 32 key
    // gives 22 x 18, with sheets of about 13.6 x 14 shifted 3.5 pixels to either side.
    const auto icon = key.reduced (14.0f, 7.0f);
    const auto sheet = icon.withSizeKeepingCentre (0.62f * icon.getWidth(), 0.78f * icon.getHeight());
    juce::Path back, front;
    back.addRoundedRectangle (sheet.translated (-0.16f * icon.getWidth(), -0.1f * icon.getHeight()), 2.0f);
    front.addRoundedRectangle (sheet.translated (0.16f * icon.getWidth(), 0.12f * icon.getHeight()), 2.0f);
    if (towardsLeft)
    {
        // Flips both sheets about the key's vertical centre line, so the offsets swap sides while
        // the heights stay as they are.
        const auto mirror = juce::AffineTransform::scale (-1.0f, 1.0f, key.getCentreX(), 0.0f);
        back.applyTransform (mirror);
        front.applyTransform (mirror);
    }
    // The order of back outline, front fill and front outline makes the overlap work. Filling the
    // front sheet later would cover half of its own outline.
    strokeSymbol (g, back, pressed, Style::lowBands, 1.8f);
    // The front sheet hides the back one where they overlap.
    g.setColour (juce::Colour (pressed ? 0xff2d3035 : 0xff292b2f));
    // The fill colours are the halfway shades of the key body in drawKey: 0xff3a3e44 to 0xff202327
    // meets at 0xff2d3035 when pressed. A change to that gradient needs a matching change here, or
    // the front sheet will stand out as a patch.
    g.fillPath (front);
    strokeSymbol (g, front, pressed, Style::lowBands, 1.8f);
}

// Frames 0 and 1: slot A, idle and pressed; frames 2 and 3: slot B.
juce::Image copyIconStrip()
{
    // Being constexpr, these can be used inside the lambda below without a capture.
    constexpr int width = 56, frameHeight = 38;
    return drawStrip (width, frameHeight, 4,
                      [] (juce::Graphics& g, int frame, float)
                      {
                          // The low bit of the frame number is pressed and the next bit is the
                          // slot, so frame 3 is slot B pressed.
                          const bool pressed = frame % 2 == 1, onSlotB = frame >= 2;
                          const auto key = Area (0.0f, 0.0f, (float) width, (float) frameHeight).reduced (3.0f);
                          drawKey (g, key, pressed, Style::lowBands);
                          drawCopyGlyph (g, key, pressed, onSlotB);
                      });
}

/** The key of the high-pass position switch in its frame; its hold overlay rings the same key. */
Area highPassPositionKey (Area frame)
{
    return frame.reduced (4.0f, 4.0f);
}

// An even height is split into two frames, 76 giving 2 x 38. An odd height stays one frame,
// because halving 77 would give 2 x 38 = 76 and lose a row. With one frame the lit state is not
// drawn.
void addPlaceholder (ArtworkList& list, const char* file, int width, int height)
{
    // Art that no control uses yet: a plain key per frame, so every size stays whole.
    const int frames = height % 2 == 0 ? 2 : 1;
    list.push_back ({ file, [=]
                      {
                          return drawStrip (
                              width, height / frames, frames,
                              [&] (juce::Graphics& g, int frame, float)
                              {
                                  drawKey (g,
                                           Area (0.0f, 0.0f, (float) width, (float) (height / frames)).reduced (2.0f),
                                           frame == 1, juce::Colour (0xff9aa0a8));
                              });
                      } });
}
} // namespace

// Appends one entry per image file. Nothing is painted here; the drawing happens when an entry's
// callback is called.
void addButtonStrips (ArtworkList& list)
{
    addToggle (list, "ICON_bypass.png", 45, 38,
               squareKey (Style::red, [] (juce::Graphics& g, Area a, bool on)
                          { strokeSymbol (g, powerSymbol (a), on, Style::red, 2.0f); }));
    addToggle (list, "ICON_os.png", 45, 38,
               squareKey (Style::lowBands, [] (juce::Graphics& g, Area a, bool on)
                          { symbolText (g, "OS", minTextHeight, a, on, Style::lowBands); }));
    addToggle (list, "ICON_dual_mono.png", 45, 38,
               squareKey (Style::lowBands,
                          [] (juce::Graphics& g, Area a, bool on)
                          {
                              // In the 27 x 22 symbol area r is 7.92. The centres lie 1.1 r apart,
                              // less than the diameter of 2 r, so the circles overlap, and the
                              // pair is 3.1 r or about 24.6 wide, which still fits.
                              const float r = 0.36f * a.getHeight();
                              juce::Path p;
                              p.addEllipse (
                                  Area (2.0f * r, 2.0f * r).withCentre (a.getCentre().translated (-0.55f * r, 0.0f)));
                              p.addEllipse (
                                  Area (2.0f * r, 2.0f * r).withCentre (a.getCentre().translated (0.55f * r, 0.0f)));
                              strokeSymbol (g, p, on, Style::lowBands, 1.7f);
                          }));
    addToggle (list, "ICON_Punch.png", 45, 38,
               squareKey (Style::amber, [] (juce::Graphics& g, Area a, bool on)
                          { strokeSymbol (g, hammerSymbol (a), on, Style::amber, 2.0f); }));
    addToggle (list, "ICON_menu.png", 46, 38,
               squareKey (juce::Colour (0xffeef1f4),
                          [] (juce::Graphics& g, Area a, bool on)
                          {
                              juce::Path p;
                              for (int i = -1; i <= 1; ++i)
                              {
                                  // Three bars 6 pixels apart, with the middle one on the centre
                                  // line.
                                  const float y = a.getCentreY() + 6.0f * (float) i;
                                  p.startNewSubPath (a.getX() + 4.0f, y);
                                  p.lineTo (a.getRight() - 4.0f, y);
                              }
                              strokeSymbol (g, p, on, juce::Colour (0xffeef1f4), 2.0f);
                          }));
    addToggle (list, "PCT_phase.png", 56, 56,
               [] (juce::Graphics& g, Area frame, bool on)
               {
                   const auto c = frame.getCentre();
                   // For the 56 pixel frame r is 22.4. The shadow disc is 2 pixels larger in
                   // radius and 1.5 lower, so it ends at about 53.9 and stays inside the frame.
                   const float r = 0.4f * frame.getWidth();
                   g.setColour (juce::Colour (0xa0000000));
                   g.fillEllipse (Area (2.0f * r + 4.0f, 2.0f * r + 4.0f).withCentre (c.translated (0.0f, 1.5f)));
                   juce::ColourGradient body (juce::Colour (0xff41454b), c.translated (0.0f, -r),
                                              juce::Colour (0xff1b1d20), c.translated (0.0f, r), false);
                   g.setGradientFill (body);
                   g.fillEllipse (Area (2.0f * r, 2.0f * r).withCentre (c));
                   g.setColour (on ? Style::amber.withAlpha (0.7f) : juce::Colour (0x30ffffff));
                   g.drawEllipse (Area (2.0f * r - 2.0f, 2.0f * r - 2.0f).withCentre (c), 1.4f);
                   juce::Path p;
                   // The slash runs 1.2 s out on both axes, about 1.7 s along the diagonal, so it
                   // sticks out of the small circle but ends well inside the disc.
                   const float s = 0.42f * r;
                   p.addEllipse (Area (2.0f * s, 2.0f * s).withCentre (c));
                   p.startNewSubPath (c.x + 1.2f * s, c.y - 1.2f * s);
                   p.lineTo (c.x - 1.2f * s, c.y + 1.2f * s);
                   strokeSymbol (g, p, on, Style::amber, 2.2f);
               });
    addToggle (list, "PCT_flt_hicut.png", 65, 38,
               lampKey ({}, Style::amber, [] (Area a) { return filterSymbol (a, true); }));
    addToggle (list, "PCT_flt_locut.png", 65, 38,
               lampKey ({}, Style::amber, [] (Area a) { return filterSymbol (a, false); }));
    addToggle (list, "PCT_shelf_low.png", 160, 38,
               lampKey ("LOW SHELF", Style::lowBands, [] (Area a) { return shelfSymbol (a, false); }));
    addToggle (list, "PCT_shelf_high.png", 160, 38,
               lampKey ("HIGH SHELF", Style::highBands, [] (Area a) { return shelfSymbol (a, true); }));
    // The two band switches share one painter and differ in accent alone.
    addToggle (list, "LED_green.png", 120, 54, bandSwitch (Style::highBands));
    addToggle (list, "LED_blue.png", 120, 54, bandSwitch (Style::lowBands));

    // The step switch's on frame is drawn tinted by the look-and-feel from its
    // alpha alone, so it holds only the ring and the stair glyph.
    addToggle (list, "PCT_step.png", 45, 45,
               [] (juce::Graphics& g, Area frame, bool on)
               {
                   const auto c = frame.getCentre();
                   const float r = 0.36f * frame.getWidth();
                   juce::Path stair;
                   const float s = 0.42f * r;
                   stair.startNewSubPath (c.x - 1.2f * s, c.y + 0.9f * s);
                   // Each pass goes up 0.6 s and then right 0.8 s, starting where the last one
                   // ended. Three steps lead from -1.2 s, 0.9 s to 1.2 s, -0.9 s, so the stair is
                   // centred on c.
                   for (int i = 0; i < 3; ++i)
                   {
                       const float x = c.x - 1.2f * s + 0.8f * s * (float) i, y = c.y + 0.9f * s - 0.6f * s * (float) i;
                       stair.lineTo (x, y - 0.6f * s);
                       stair.lineTo (x + 0.8f * s, y - 0.6f * s);
                   }
                   // A filled disc in the on frame would be opaque all over, and tinting by alpha
                   // would turn it into a solid blob without a visible stair.
                   if (! on)
                   {
                       juce::ColourGradient body (juce::Colour (0xff3a3e44), c.translated (0.0f, -r),
                                                  juce::Colour (0xff1b1d20), c.translated (0.0f, r), false);
                       g.setGradientFill (body);
                       g.fillEllipse (Area (2.0f * r, 2.0f * r).withCentre (c));
                   }
                   g.setColour (on ? juce::Colours::white : juce::Colour (0xff6a7078));
                   g.drawEllipse (Area (2.0f * r - 1.5f, 2.0f * r - 1.5f).withCentre (c), on ? 2.2f : 1.2f);
                   g.strokePath (stair, juce::PathStrokeType (on ? 2.2f : 1.6f, juce::PathStrokeType::mitered,
                                                              juce::PathStrokeType::rounded));
               });

    addToggle (list, "ICON_state_switch.png", 80, 38,
               [] (juce::Graphics& g, Area frame, bool bSelected)
               {
                   const auto key = frame.reduced (3.0f);
                   // The key is drawn unlit in both frames, as neither slot is an off state; the
                   // lit letter alone shows the choice.
                   drawKey (g, key, false, Style::lowBands);
                   auto halves = key.reduced (4.0f, 4.0f);
                   // The declaration order matters: a takes the left half out of halves first, and
                   // b then copies what is left. An 80 x 38 frame gives two halves of 33 x 24.
                   const auto a = halves.removeFromLeft (0.5f * halves.getWidth()), b = halves;
                   g.setColour (juce::Colour (0x40000000));
                   g.fillRect (Area (a.getRight() - 0.5f, a.getY() + 3.0f, 1.0f, a.getHeight() - 6.0f));
                   symbolText (g, "A", 16.0f, a, ! bSelected, Style::lowBands);
                   symbolText (g, "B", 16.0f, b, bSelected, Style::lowBands);
               });
    // The function itself is stored, so this strip is also painted on demand. It bypasses
    // addToggle, which is fixed at two frames.
    list.push_back ({ "ICON_state_copy.png", copyIconStrip });

    // A tab over the readout window's top edge showing the reading; the number
    // shows through below it, and the window names the sides under the numbers.
    for (const auto* file : { "BTN_meter_mode_IN.png", "BTN_meter_mode_OUT.png" })
        addToggle (list, file, 69, 53,
                   [] (juce::Graphics& g, Area frame, bool peak)
                   {
                       // Just the top 18 of the 53 rows are painted. The rest stays transparent,
                       // because newImage starts out clear. Both files get the same picture.
                       const auto tab = frame.removeFromTop (18.0f).reduced (2.0f, 0.0f);
                       drawKey (g, tab, peak, Style::lowBands);
                       drawText (g, peak ? "PEAK" : "RMS", Style::Fonts::bold (minTextHeight), tab,
                                 juce::Justification::centred, peak ? Style::lowBands : Style::amber);
                   });

    addToggle (list, "PCT_hpf_hammer_mode.png", 56, 84,
               [] (juce::Graphics& g, Area frame, bool post)
               {
                   auto key = highPassPositionKey (frame);
                   drawKey (g, key, post, Style::amber);
                   auto inner = key.reduced (3.0f, 6.0f);
                   // As with the state switch, top must be removed before bottom copies the rest.
                   // The 48 x 76 key gives two rows of 42 x 32.
                   const auto top = inner.removeFromTop (0.5f * inner.getHeight()), bottom = inner;
                   symbolText (g, "PRE", minTextHeight, top, ! post, Style::amber);
                   symbolText (g, "POST", minTextHeight, bottom, post, Style::amber);
               });
    list.push_back ({ "PCT_hpf_hammer_mode_hold.png", []
                      {
                          // A single image of one frame's size, not a strip, so it lines up with
                          // either frame of the switch when laid over it. Its size has to follow
                          // the 56 x 84 given above.
                          auto image = newImage (56, 84);
                          juce::Graphics g (image);
                          const auto key = highPassPositionKey (Area (0.0f, 0.0f, 56.0f, 84.0f));
                          juce::Path ring;
                          ring.addRoundedRectangle (key.expanded (1.5f), 6.0f);
                          drawGlow (g, ring, Style::amber, 2.0f);
                          g.setColour (Style::amber);
                          g.strokePath (ring, juce::PathStrokeType (2.0f));
                          return image;
                      } });
    addToggle (list, "Q_button.png", 26, 82,
               [] (juce::Graphics& g, Area frame, bool wide)
               {
                   const auto key = frame.reduced (2.0f, 3.0f);
                   drawKey (g, key, wide, Style::lowBands);
                   const auto c = key.getCentre();
                   juce::Path chevron;
                   // The sign of d sets the direction. The tip lies at c.x + d, so -4 points the
                   // chevron left in the on frame and 4 points it right in the off frame.
                   const float d = wide ? -4.0f : 4.0f;
                   chevron.startNewSubPath (c.x - d, c.y - 8.0f);
                   chevron.lineTo (c.x + d, c.y);
                   chevron.lineTo (c.x - d, c.y + 8.0f);
                   strokeSymbol (g, chevron, wide, Style::lowBands, 2.0f);
               });

    // The heights in this group are those of the whole strip, unlike addToggle's frame height. All
    // are even, so each file gets two frames; the last one, 1258 tall, has frames of 629.
    addPlaceholder (list, "ICON_Close_BTN.png", 58, 76);
    addPlaceholder (list, "ICON_tooltip.png", 40, 76);
    addPlaceholder (list, "ICONF_IN.png", 65, 76);
    addPlaceholder (list, "ICONF_OUT.png", 65, 76);
    addPlaceholder (list, "ICONF_ZIN.png", 126, 76);
    addPlaceholder (list, "ICONF_ZOUT.png", 126, 76);
    addPlaceholder (list, "ICONX_freq_spec.png", 28, 50);
    addPlaceholder (list, "S_button_DRK.png", 50, 48);
    addPlaceholder (list, "Q_zoom.png", 33, 1258);
}
} // namespace t618::artwork
