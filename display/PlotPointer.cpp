/*
 * Turns mouse, wheel and key events into band edits and keeps the state that links one event to
 * the next. Most handlers start from hitTestDot(), and what it finds becomes the hovered, dragged
 * or key band. A drag runs from mouseDown(), which sets the anchor and begins a move for each band
 * concerned, through mouseDrag(), which works out values from that anchor, to mouseUp(), which
 * ends the gestures. Edits go to BandEdits, after which the host is told to refresh the curve and
 * the card is brought to the band. Keys are taken up once a dot has been clicked or a band added,
 * until the focus is lost.
 */
#include "display/PlotPointer.h"

#include "display/DisplayTexts.h"
#include "display/SpectrumAnalyserComponent.h"
#include "look/Rounding.h"

#include <cmath>

namespace t618::gui
{
namespace
{
// Names ending in Units are design units and are multiplied by the axes' scale before use: 13
// units are 26 pixels on a display 1378 high. The tie distance is in plain pixels.
constexpr float hitRadiusUnits = 13.0f;
constexpr float nearTie = 0.5f;
constexpr float axisLockUnits = 3.0f;
constexpr float fineDragFactor = 0.25f;
constexpr float wheelThreshold = 0.02f, wheelStepDelta = 0.04f;
constexpr int maxWheelSteps = 3;
constexpr float peakSnapUnits = 24.0f;
// Must stay in ascending order, as stepRange() takes the neighbour below as the narrower range and
// the one above as the wider.
constexpr float ranges[] { 3.0f, 6.0f, 12.0f, 26.0f };
constexpr int defaultRangeIndex = 2;
constexpr int numRanges = (int) std::size (ranges);
} // namespace

const juce::String PlotPointer::allBandsInUseHint =
    "All four bands are in use. Delete returns a band's gain to 0 and frees it.";

// Parts holds references, so everything it names has to outlive this object, as do the surface,
// the host and the timers.
PlotPointer::PlotPointer (juce::Component& s, DisplayHost& h, juce::MultiTimer& t, int noteTimerId, Parts p)
    : surface (s), host (h), timers (t), noteTimer (noteTimerId), parts (p)
{
}

// Goes through the dots once, keeping the best so far. The first pick must be more than half a
// pixel inside the radius, so at scale 1 it needs a distance below 12.5. After that a dot wins
// clearly by being over half a pixel nearer; with distances of 5.0 and 5.3 the two count as tied
// and the rule below decides.
int PlotPointer::hitTestDot (juce::Point<float> p) const
{
    const float radius = hitRadiusUnits * parts.axes.getScale();
    int pick = -1;
    float best = radius;
    for (int i = 0; i < band::count; ++i)
    {
        const auto& dot = parts.bands.getDot (i);
        const float d = std::hypot (p.x - dot.x, p.y - dot.y);
        if (pick < 0 || std::abs (d - best) >= nearTie)
        {
            if (d < best - nearTie)
            {
                pick = i;
                best = d;
            }
        }
        else if (pick != keyBand)
        {
            // A near tie: the band last clicked wins, otherwise the later band.
            pick = i;
            best = d;
        }
    }
    return pick;
}

int PlotPointer::getFocusedBand() const noexcept
{
    const int shown = parts.card.getShownBand();
    return shown >= 0 ? shown : keyBand;
}

bool PlotPointer::hasSelection() const noexcept
{
    return std::any_of (selected.begin(), selected.end(), [] (bool b) { return b; });
}

void PlotPointer::clearSelection()
{
    // Returns early so the host hears of a change only when there was one.
    if (! hasSelection())
        return;
    selected.fill (false);
    host.focusChanged();
}

// The key band is kept, so getFocusedBand() falls back to it once the card is hidden. The hold is
// stopped and the focus given away even when there is no card to close.
void PlotPointer::closeCard()
{
    parts.card.stopHold();
    if (surface.hasKeyboardFocus (false))
        surface.giveAwayKeyboardFocus();
    if (! parts.card.isShown() && parts.card.getBand() < 0 && hoveredBand < 0)
        return;
    parts.card.hide();
    hoveredBand = -1;
    host.focusChanged();
}

int PlotPointer::getHelpParameter() const
{
    if (dragBand >= 0)
    {
        if (dragBand >= band::count)
            return -1;
        const auto p = band::parametersOf (dragBand);
        if (band::isFilter (dragBand))
            return p.frequency;
        // A locked axis decides first; without one, the direction in which the drag has gone
        // further from its anchor does. Filters have returned by now, since dragging sets just
        // their frequency.
        const bool gainAxis = lockedAxis == verticalAxis || (lockedAxis == noAxis && dragAxis == verticalAxis);
        return gainAxis ? p.gain : p.frequency;
    }
    if (hoveredBand >= 0)
        return hoveredBand < band::count ? band::parametersOf (hoveredBand).frequency : -1;
    const int shown = parts.card.getShownBand();
    if (shown >= 0 && shown < band::count)
        return band::parametersOf (shown).frequency;
    return -1;
}

//==============================================================================
void PlotPointer::mouseMove (const juce::MouseEvent& e)
{
    auto& readout = parts.readout;
    // Read before follow() replaces it, because the repaint below has to cover the old place as
    // well as the new one.
    const auto previous = readout.getPointerPosition();
    const bool wasInPlot = readout.isPointerInPlot();
    readout.follow (e.position);

    const int f = dragging ? dragBand : hitTestDot (e.position);
    if (f == hoveredBand)
    {
        // Only the readout moved: repaint where it was and where it is.
        if (wasInPlot || readout.isPointerInPlot())
            readout.repaintMovedFrom (previous);
    }
    else
    {
        hoveredBand = f;
        if (f >= 0)
            parts.card.show (f);
        else
            parts.card.restartHold();
        host.focusChanged();
    }

    if (f >= 0)
        surface.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (parts.settings.isPianoOn() && parts.axes.getLabelArea().contains (e.position.roundToInt()))
        surface.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else
        surface.setMouseCursor (juce::MouseCursor::NormalCursor);
}

void PlotPointer::mouseExit (const juce::MouseEvent&)
{
    parts.readout.leave();
    bool focus = false;
    // A drag may leave the display and go on, so its band and the keyboard focus are kept while it
    // lasts.
    if (! dragging)
    {
        if (surface.hasKeyboardFocus (false))
            surface.giveAwayKeyboardFocus();
        if (hoveredBand >= 0)
        {
            hoveredBand = -1;
            focus = true;
        }
    }
    parts.card.restartHold();
    if (focus)
        host.focusChanged();
    else
        host.overlayChanged();
}

void PlotPointer::highlightNoteAt (float x)
{
    // Held at 1 Hz or more before the conversion, then limited to the strip's notes, so the note
    // lit is one that has a key.
    const int n = nearestNote (std::max (1.0f, parts.axes.xToFrequency (x)));
    const int lowest = parts.axes.lowestNote();
    highlightedNote = n < lowest ? lowest : std::min (n, parts.axes.highestNote());
    // Starting a running timer restarts its interval, so the 2500 ms count from the latest click.
    timers.startTimer (noteTimer, noteHoldMs);
    host.overlayChanged();
}

// Needs dragBand to be set, as it reads that band's values. All bands are recorded, whether they
// move or not, and the axis lock is dropped so that the next Ctrl movement chooses afresh.
void PlotPointer::anchorAt (juce::Point<float> position, const juce::ModifierKeys& mods)
{
    anchor.position = position;
    anchor.shift = mods.isShiftDown();
    anchor.ctrl = mods.isCtrlDown();
    anchor.frequency = parts.bands.getDot (dragBand).frequency;
    anchor.gain = parts.edits.getBandGainDb (dragBand);
    for (int j = 0; j < band::count; ++j)
    {
        anchor.frequencies[(size_t) j] = parts.bands.getDot (j).frequency;
        anchor.gains[(size_t) j] = parts.edits.getBandGainDb (j);
    }
    lockedAxis = noAxis;
}

void PlotPointer::mouseDown (const juce::MouseEvent& e)
{
    const int c = hitTestDot (e.position);
    const bool right = e.mods.isRightButtonDown();
    const auto at = e.position.roundToInt();

    if (c < 0)
    {
        if (! right)
            closeCard();
        if (parts.settings.isPianoOn() && parts.axes.getLabelArea().contains (at))
        {
            if (! right)
                highlightNoteAt (e.position.x);
            return;
        }
        // A click on the empty plot clears the selection; Shift keeps it.
        if (e.mods.isShiftDown() || right || ! parts.axes.getPlotArea().contains (at))
            return;
        clearSelection();
        return;
    }

    if (right)
    {
        parts.colours.showMenu (c);
        return;
    }

    surface.grabKeyboardFocus();
    keyboardActive = true;
    // Set ahead of the Shift branch, so a Shift click also makes its band the one the keys act on,
    // though it starts no drag.
    keyBand = c;

    if (e.mods.isShiftDown())
    {
        selected[(size_t) c] = ! selected[(size_t) c];
        host.focusChanged();
        return;
    }

    // Clicking a selected dot keeps the selection so the group can be dragged together; clicking
    // one outside it drops the group and moves that band alone.
    if (! selected[(size_t) c])
        clearSelection();
    parts.edits.followSolo (c);

    dragging = true;
    // Has to come before anchorAt(), which uses dragBand as an index.
    hoveredBand = dragBand = c;
    anchorAt (e.position, e.mods.withoutFlags (juce::ModifierKeys::shiftModifier));
    for (int j = 0; j < band::count; ++j)
    {
        moving[(size_t) j] = j == c || selected[(size_t) j];
        if (moving[(size_t) j])
            parts.edits.beginMove (j);
    }

    parts.card.show (c);
    host.focusChanged();
}

void PlotPointer::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || dragBand < 0)
        return;
    parts.readout.dragTo (e.position);

    const bool shift = e.mods.isShiftDown(), ctrl = e.mods.isCtrlDown();
    // Taken up again where the pointer is, so a modifier change never makes a dot jump.
    if (shift != anchor.shift || ctrl != anchor.ctrl)
        anchorAt (e.position, e.mods);

    const float dx = e.position.x - anchor.position.x, dy = e.position.y - anchor.position.y;
    // The axis is chosen once the pointer is more than 3 units from the anchor: at scale 1, a move
    // of 4 across and 2 down is about 4.5 and locks to horizontal. It then holds until Shift or
    // Ctrl changes. Below that distance both axes still move.
    if (ctrl && lockedAxis == noAxis && std::hypot (dx, dy) > axisLockUnits * parts.axes.getScale())
        lockedAxis = std::abs (dx) >= std::abs (dy) ? horizontalAxis : verticalAxis;
    dragAxis = std::abs (dy) > std::abs (dx) ? verticalAxis : horizontalAxis;

    // With Shift, 40 pixels of travel count as 10.
    const float k = shift ? fineDragFactor : 1.0f;
    // Moved from the values at the anchor, not from the dot's drawn position, which
    // stops at the plot's edges.
    const float newFreq = parts.axes.frequencyMovedBy (anchor.frequency, lockedAxis == verticalAxis ? 0.0f : k * dx);
    const float newGain = parts.axes.gainMovedBy (anchor.gain, lockedAxis == horizontalAxis ? 0.0f : k * dy);
    // The other moving bands follow by ratio in frequency and by difference in gain, which keeps
    // their spacing on both axes. If the dragged band goes from 1000 to 2000 Hz and from 2 to 5
    // dB, one at 300 Hz and -1 dB goes to 600 Hz and 2 dB. Both are applied to the anchor's
    // values, so errors do not build up from event to event. The lower limit of 1 avoids a
    // division by zero.
    const float ratio = newFreq / std::max (anchor.frequency, 1.0f);
    const float delta = newGain - anchor.gain;

    for (int j = 0; j < band::count; ++j)
    {
        if (! moving[(size_t) j])
            continue;
        const bool lead = j == dragBand;
        parts.edits.setBandFrequency (j, lead ? newFreq : ratio * anchor.frequencies[(size_t) j]);
        // Filters take no gain. When a filter is the one dragged, its vertical travel still
        // changes the gain of the other moving bands that are not filters.
        if (! band::isFilter (j))
            parts.edits.setBandGain (j, lead ? newGain : anchor.gains[(size_t) j] + delta);
    }
    host.refreshCurve();
}

void PlotPointer::mouseUp (const juce::MouseEvent& e)
{
    // Comes before the check, so it also runs after clicks that started no drag.
    parts.edits.endGestures();
    if (! dragging)
        return;
    moving.fill (false);
    dragging = false;
    dragBand = -1;
    // Tested anew, because during the drag the hovered band was fixed to the dragged one, whose
    // dot may have stopped at the plot's edge away from the pointer.
    hoveredBand = hitTestDot (e.position);
    if (hoveredBand < 0)
        parts.card.restartHold();
    host.focusChanged();
}

void PlotPointer::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    const int c = hitTestDot (e.position);
    if (c >= 0)
    {
        parts.card.show (c);
        parts.card.getBubble().showFrequencyEditor();
        return;
    }
    const auto plot = parts.axes.getPlotArea();
    if (! plot.contains (e.position.roundToInt()))
        return;

    // A new band takes the frequency of an analyser peak nearby.
    float hz = parts.axes.xToFrequency (e.position.x);
    float peakX = 0.0f, peakY = 0.0f, peakDb = 0.0f;
    // The analyser measures x from the plot's left edge, hence the subtraction here and the
    // addition below. A peak sets just the frequency; the gain comes from the pointer's height.
    if (parts.analyser.findPeakNear (e.position.x - (float) plot.getX(), peakSnapUnits * parts.axes.getScale(), peakX,
                                     peakY, peakDb))
        hz = parts.axes.xToFrequency ((float) plot.getX() + peakX);

    const int added = parts.edits.addBand (hz, parts.axes.yToGain (e.position.y));
    if (added < 0)
    {
        host.showHint (allBandsInUseHint);
        return;
    }
    keyBand = added;
    // The clicks that make up the double-click landed on the empty plot and gave the focus away,
    // so it is taken back for the new band.
    surface.grabKeyboardFocus();
    keyboardActive = true;
    host.refreshCurve();
    parts.card.show (added);
}

// Uses the sign of the steps, not their number. From 12 dB, up gives 6 and down gives 26; at
// either end the range stays as it is. A range within 0.5 dB of no entry is treated as 12.
void PlotPointer::stepRange (int steps)
{
    int index = defaultRangeIndex;
    for (int i = 0; i < numRanges; ++i)
        if (std::abs (parts.axes.getRange() - ranges[i]) <= 0.5f)
        {
            index = i;
            break;
        }
    // Up narrows the range, down widens it, one step an event.
    index = juce::jlimit (0, numRanges - 1, steps > 0 ? index - 1 : index + 1);
    host.setRange (ranges[index]);
}

void PlotPointer::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (dragging)
        return;

    int n = 0;
    const float deltaY = wheel.deltaY;
    // Larger movements turn into steps at once and discard what small ones had gathered: 0.1 /
    // 0.04 = 2.5 rounds to the even 2, and 0.2 / 0.04 = 5 is cut to 3. A movement of exactly 0.02
    // is half a step and rounds to 0, which does nothing.
    if (std::abs (deltaY) >= wheelThreshold)
    {
        wheelRemainder = 0.0f;
        n = roundHalfEven (deltaY / wheelStepDelta);
        if (n == 0)
            return;
        n = juce::jlimit (-maxWheelSteps, maxWheelSteps, n);
    }
    else
    {
        // Small movements, as from a smooth trackpad, are summed until they make one step: three
        // of 0.008 reach 0.024. The sum is signed, so turning back cancels it, and it restarts at
        // 0 after a step without carrying the excess over.
        wheelRemainder += deltaY;
        if (std::abs (wheelRemainder) < wheelThreshold)
            return;
        n = wheelRemainder > 0.0f ? 1 : -1;
        wheelRemainder = 0.0f;
    }

    if (parts.axes.getRangeWheelArea().contains (e.position.roundToInt()))
    {
        stepRange (n);
        return;
    }

    const int c = hitTestDot (e.position);
    if (c < 0)
        return;
    // The wheel changes which band the keys would act on but does not switch the keys on.
    keyBand = c;
    const int sign = n > 0 ? 1 : -1;
    for (int i = 0; i < std::abs (n); ++i)
    {
        // A filter steps its frequency, every other band its gain.
        if (band::isFilter (c))
            parts.edits.nudge (c, selected, sign, 0, e.mods.isShiftDown());
        else
            parts.edits.nudge (c, selected, 0, sign, e.mods.isShiftDown());
        showEdited (c);
    }
}

// When the pointer is not on the edited band's dot, the card's hold starts again with each edit;
// the hovered band's card needs none.
void PlotPointer::showEdited (int b)
{
    host.refreshCurve();
    parts.card.show (b);
    if (b != hoveredBand)
        parts.card.restartHold();
}

bool PlotPointer::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets JUCE offer the key to the parent components, so unused keys are not
    // swallowed.
    if (! keyboardActive)
        return false;
    const int b = getFocusedBand();
    if (b < 0)
        return false;

    const auto mods = key.getModifiers();
    const bool shift = mods.isShiftDown(), ctrl = mods.isCtrlDown(), alt = mods.isAltDown();
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        parts.edits.clearGain (b, selected);
        showEdited (b);
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        closeCard();
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        parts.edits.nudge (b, selected, code == juce::KeyPress::leftKey ? -1 : 1, 0, shift);
        showEdited (b);
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        parts.edits.nudge (b, selected, 0, code == juce::KeyPress::upKey ? 1 : -1, shift);
        showEdited (b);
        return true;
    }

    juce::juce_wchar letter = 0;
    // The key code is tried first, as modifiers can change the text character. Both cases are
    // accepted and folded to lower case, so Caps Lock makes no difference.
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'))
        letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code);
    else
        letter = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());

    auto& edits = parts.edits;
    if (letter == 's')
    {
        // S: plain solo, or off when this band is soloed plainly; Alt+S the same alone.
        if (ctrl || shift)
            return false;
        // Turns solo off only if both the band and the kind match. With this band soloed plainly,
        // Alt+S changes it to alone, and a second Alt+S ends it.
        if (edits.getSoloBand() != b || edits.isSoloAlone() != alt)
            edits.setSolo (b, alt);
        else
            edits.setSolo (-1, false);
    }
    else if (letter == 'e' && ! alt && ! ctrl && ! shift)
    {
        edits.togglePower (b);
        host.refreshCurve();
    }
    else
    {
        return false;
    }

    // Not showEdited(), since a solo change does not refresh the curve and the power key has
    // already done so.
    parts.card.show (b);
    if (b != hoveredBand)
        parts.card.restartHold();
    return true;
}
} // namespace t618::gui
