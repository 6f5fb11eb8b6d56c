// The display's pointer, wheel and keys: hover and the readout region, clicks and
// Shift selection, dragging one or several dots, double-click adds, wheel steps
// and the band keys.

#include "display/IRGraph.h"

#include "look/Rounding.h"

#include <cmath>

namespace t618::gui
{
namespace
{
constexpr float hitRadiusUnits = 13.0f;
// Distances in unscaled pixels: two dots whose distances from the pointer differ by less than this
// count as equally close.
constexpr float nearTie = 0.5f;
constexpr float axisLockUnits = 3.0f;
constexpr float fineDragFactor = 0.25f;
constexpr float wheelThreshold = 0.02f, wheelStepDelta = 0.04f;
constexpr int maxWheelSteps = 3;
constexpr float peakSnapUnits = 24.0f;
// Kept in ascending order, because the wheel moves to a neighbouring range by moving one index.
constexpr float ranges[] { 3.0f, 6.0f, 12.0f, 26.0f };
constexpr int defaultRangeIndex = 2;
constexpr int numRanges = (int) std::size (ranges);

// Rounds to the nearest pixel for the integer area tests, so with a plot starting at x = 100 a
// pointer at 99.6 already counts as inside.
juce::Point<int> rounded (juce::Point<float> p)
{
    return { juce::roundToInt (p.x), juce::roundToInt (p.y) };
}
} // namespace

// Returns the band whose dot is under the point, or -1. A first candidate has to beat the radius
// by nearTie, so at scale 1 a dot is caught within 12.5 pixels, not 13. After that a dot replaces
// the pick if it is clearly closer, or if it ties and the pick isn't keyBand: with dots at 5.0 and
// 5.3 the second wins, unless the first is keyBand.
int IRGraph::hitTestDot (juce::Point<float> p) const
{
    const float radius = hitRadiusUnits * getScale();
    int pick = -1;
    float best = radius;
    for (int i = 0; i < numBands; ++i)
    {
        const float d = std::hypot (p.x - dots[(size_t) i].x, p.y - dots[(size_t) i].y);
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

// The 330 and 30 are half sizes, giving a 660 by 60 box centred on the pointer at scale 1, cut to
// the plot.
juce::Rectangle<int> IRGraph::getReadoutBoxArea (juce::Point<float> p) const
{
    const float s = getScale();
    const int b = roundHalfEven (330.0 * s), c = roundHalfEven (30.0 * s);
    return juce::Rectangle<int> ((int) p.x - b, (int) p.y - c, 2 * b, 2 * c).getIntersection (plotArea);
}

juce::Rectangle<int> IRGraph::getReadoutColumnArea (juce::Point<float> p) const
{
    const int a = roundHalfEven (36.0 * getScale());
    return juce::Rectangle<int> ((int) p.x - a, plotArea.getY(), 2 * a, plotArea.getHeight())
        .getIntersection (plotArea);
}

// getUnion gives one bounding rectangle, so for a pointer inside the plot the full-height column
// and full-width row already stretch the result to the whole plot. For a pointer far enough
// outside, every part clips away and the result is empty.
juce::Rectangle<int> IRGraph::getReadoutArea (juce::Point<float> p) const
{
    const juce::Rectangle<int> parts[] { getReadoutColumnArea (p),
                                         { plotArea.getX(), (int) p.y - 3, plotArea.getWidth(), 6 },
                                         getReadoutBoxArea (p) };
    juce::Rectangle<int> area;
    for (const auto& part : parts)
    {
        const auto clipped = part.getIntersection (plotArea);
        if (clipped.isEmpty())
            continue;
        area = area.isEmpty() ? clipped : area.getUnion (clipped);
    }
    return area;
}

void IRGraph::mouseMove (const juce::MouseEvent& e)
{
    // The old position and visibility are read before being overwritten, since the repaint below
    // must also erase the readout where it was.
    const auto oldPos = pointerPos;
    const bool wasShown = readoutShown;
    pointerPos = e.position;
    readoutShown = plotArea.contains (rounded (e.position));

    // During a drag the dragged band stays the hovered one, even when the pointer has run ahead of
    // its dot.
    const int f = dragging ? dragBand : hitTestDot (e.position);
    if (f == hoveredBand)
    {
        // Only the readout moved: repaint where it was and where it is.
        if (wasShown || readoutShown)
            overlay.repaint (getReadoutArea (oldPos).getUnion (getReadoutArea (pointerPos)));
    }
    else
    {
        hoveredBand = f;
        curveDirty = true;
        if (f >= 0)
            showBubbleFor (f);
        else
            restartBubbleHold();
        overlayChanged();
    }

    if (f >= 0)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (pianoOn && labelArea.contains (rounded (e.position)))
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

// A drag outlives the pointer leaving the component, so hover and keyboard focus are dropped only
// when no drag is running.
void IRGraph::mouseExit (const juce::MouseEvent&)
{
    readoutShown = false;
    if (! dragging)
    {
        // The false argument asks about this component alone, so a focused child component keeps
        // its focus.
        if (hasKeyboardFocus (false))
            giveAwayKeyboardFocus();
        if (hoveredBand >= 0)
        {
            hoveredBand = -1;
            curveDirty = true;
        }
    }
    restartBubbleHold();
    overlayChanged();
}

// Without a dot under the pointer, a press highlights a piano note or clears the selection. On a
// dot, the right button opens the colour menu, Shift toggles selection without starting a drag,
// and a plain press starts a drag that mouseDrag continues and mouseUp ends.
void IRGraph::mouseDown (const juce::MouseEvent& e)
{
    const int c = hitTestDot (e.position);
    const bool right = e.mods.isRightButtonDown();

    if (c < 0)
    {
        if (! right)
            closeBubble();

        if (pianoOn && labelArea.contains (rounded (e.position)))
        {
            if (right)
                return;
            const float f = std::max (1.0f, xToFrequency (e.position.x));
            const int n = nearestNote (f);
            const int lowest = lowestPianoNote();
            // A press beyond either end of the keyboard highlights the end note.
            highlightedNote = n < lowest ? lowest : std::min (n, highestPianoNote());
            startTimer (noteTimer, noteMs);
            overlayChanged();
            return;
        }

        if (e.mods.isShiftDown() || right)
            return;
        if (! hasSelection() || ! plotArea.contains (rounded (e.position)))
            return;
        selected.fill (false);
        curveDirty = true;
        overlayChanged();
        return;
    }

    if (right)
    {
        showColourMenu (c);
        return;
    }

    grabKeyboardFocus();
    keyboardActive = true;
    keyBand = c;

    if (e.mods.isShiftDown())
    {
        selected[(size_t) c] = ! selected[(size_t) c];
        curveDirty = true;
        overlayChanged();
        return;
    }

    // Pressing an unselected dot drops the old selection, so that dot moves alone; pressing a
    // selected one keeps the group together for the drag.
    if (! selected[(size_t) c])
        clearSelection();
    moveSoloTo (c);

    dragging = true;
    hoveredBand = dragBand = c;
    dragAnchor = e.position;
    anchorFreq = dots[(size_t) c].frequency;
    anchorGain = getBandGainDb (c);
    shiftAtAnchor = false;
    ctrlAtAnchor = e.mods.isCtrlDown();
    lockedAxis = noAxis;
    // Start values are stored for every band, but gestures open only for the parameters this drag
    // will write: frequency for each moving band, and gain unless the band is a filter. The
    // isFilter test must match the one in mouseDrag.
    for (int j = 0; j < numBands; ++j)
    {
        moving[(size_t) j] = j == c || selected[(size_t) j];
        startFreq[(size_t) j] = dots[(size_t) j].frequency;
        startGain[(size_t) j] = getBandGainDb (j);
        if (! moving[(size_t) j])
            continue;
        beginGesture (freqId (j));
        if (! isFilter (j))
            beginGesture (gainId (j));
    }

    showBubbleFor (c);
    curveDirty = true;
    overlayChanged();
}

void IRGraph::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || dragBand < 0)
        return;
    pointerPos = e.position;

    const bool shift = e.mods.isShiftDown(), ctrl = e.mods.isCtrlDown();
    // Without this, pressing Shift after a 40 pixel move would rescale the whole distance to 10
    // pixels and pull the dot back.
    if (shift != shiftAtAnchor || ctrl != ctrlAtAnchor)
    {
        // Re-anchor where the pointer is, so a modifier change never makes a dot jump.
        shiftAtAnchor = shift;
        ctrlAtAnchor = ctrl;
        dragAnchor = e.position;
        lockedAxis = noAxis;
        anchorFreq = dots[(size_t) dragBand].frequency;
        anchorGain = getBandGainDb (dragBand);
        for (int j = 0; j < numBands; ++j)
        {
            startFreq[(size_t) j] = dots[(size_t) j].frequency;
            startGain[(size_t) j] = getBandGainDb (j);
        }
    }

    const float dx = e.position.x - dragAnchor.x, dy = e.position.y - dragAnchor.y;
    // Both axes stay free until the pointer has travelled past the threshold. The larger movement
    // then picks the axis, horizontal on a tie, and the lock holds until a modifier changes.
    if (ctrl && lockedAxis == noAxis && std::hypot (dx, dy) > axisLockUnits * getScale())
        lockedAxis = std::abs (dx) >= std::abs (dy) ? horizontalAxis : verticalAxis;
    dragAxis = std::abs (dy) > std::abs (dx) ? verticalAxis : horizontalAxis;

    const float k = shift ? fineDragFactor : 1.0f;
    // Moved from the values at the anchor, not from the dot's drawn position, which
    // stops at the plot's edges.
    const float newFreq = frequencyMovedBy (anchorFreq, lockedAxis == verticalAxis ? 0.0f : k * dx);
    const float newGain = gainMovedBy (anchorGain, lockedAxis == horizontalAxis ? 0.0f : k * dy);
    // Frequencies move by a common ratio and gains by a common offset, so the group keeps its
    // intervals. If the lead goes from 1000 to 2000 Hz, a band that started at 300 goes to 600.
    // The floor of 1 guards the division.
    const float ratio = newFreq / std::max (anchorFreq, 1.0f);
    const float delta = newGain - anchorGain;

    for (int j = 0; j < numBands; ++j)
    {
        if (! moving[(size_t) j])
            continue;
        const bool lead = j == dragBand;
        setBandFrequency (j, lead ? newFreq : ratio * startFreq[(size_t) j]);
        if (! isFilter (j))
            setBandGain (j, lead ? newGain : startGain[(size_t) j] + delta);
    }
    refreshCurve();
}

void IRGraph::mouseUp (const juce::MouseEvent& e)
{
    // Runs before the dragging test, so every release closes gestures, including one after a Shift
    // click.
    endGestures();
    if (! dragging)
        return;
    moving.fill (false);
    dragging = false;
    dragBand = -1;
    curveDirty = true;
    // Tested afresh because the pointer may be away from the dot by now, for example when the dot
    // stopped at the plot's edge.
    hoveredBand = hitTestDot (e.position);
    if (hoveredBand < 0)
        restartBubbleHold();
    overlayChanged();
}

void IRGraph::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    const int c = hitTestDot (e.position);
    if (c >= 0)
    {
        showBubbleFor (c);
        bubble.showFrequencyEditor();
        return;
    }
    if (! plotArea.contains (rounded (e.position)))
        return;

    float hz = xToFrequency (e.position.x);
    float peakX = 0.0f, peakY = 0.0f, peakDb = 0.0f;
    // findPeakNear works in x relative to the plot's left edge, hence the offset taken off here
    // and added back below. Only the frequency snaps to the peak; the gain still follows the
    // pointer's height.
    if (analyser.findPeakNear (e.position.x - (float) plotArea.getX(), peakSnapUnits * getScale(), peakX, peakY,
                               peakDb))
        hz = xToFrequency ((float) plotArea.getX() + peakX);
    addBandAt (hz, yToGain (e.position.y));
}

void IRGraph::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (dragging)
        return;

    int n = 0;
    const float deltaY = wheel.deltaY;
    // A large movement becomes steps directly: 0.08 gives 2, and 0.25 gives 6, limited to 3.
    // Smaller ones add up until they reach the threshold, so three of 0.008 make one step;
    // opposite directions cancel, and whatever exceeds the threshold is dropped.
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
        wheelRemainder += deltaY;
        if (std::abs (wheelRemainder) < wheelThreshold)
            return;
        n = wheelRemainder > 0.0f ? 1 : -1;
        wheelRemainder = 0.0f;
    }

    if (getRangeWheelArea().contains (rounded (e.position)))
    {
        // A display range matching no entry is treated as 12.
        int index = defaultRangeIndex;
        for (int i = 0; i < numRanges; ++i)
            if (std::abs (displayRange - ranges[i]) <= 0.5f)
            {
                index = i;
                break;
            }
        // Wheel up picks the smaller range, one entry per event however large n is: from 12, up
        // gives 6 and down gives 26. The ends don't wrap.
        index = juce::jlimit (0, numRanges - 1, n > 0 ? index - 1 : index + 1);
        setRange (ranges[index]);
        return;
    }

    const int c = hitTestDot (e.position);
    if (c < 0)
        return;
    // Makes this band win near ties in hitTestDot, so further wheel events stay on it when dots
    // overlap. keyboardActive is left as it was.
    keyBand = c;
    const int sign = n > 0 ? 1 : -1;
    for (int i = 0; i < std::abs (n); ++i)
    {
        // For a filter band the wheel changes frequency, since dragging leaves its gain alone too.
        if (isFilter (c))
            nudgeBand (c, sign, 0, e.mods.isShiftDown());
        else
            nudgeBand (c, 0, sign, e.mods.isShiftDown());
    }
}

// Returns true only for keys it handles, so JUCE can offer the others elsewhere. Keys are ignored
// until keyboardActive is set, as a left press on a dot does.
bool IRGraph::keyPressed (const juce::KeyPress& key)
{
    if (! keyboardActive)
        return false;
    const int band = getFocusedBand();
    if (band < 0)
        return false;

    const auto mods = key.getModifiers();
    const bool shift = mods.isShiftDown(), ctrl = mods.isCtrlDown(), alt = mods.isAltDown();
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        deleteBand (band);
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        closeBubble();
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        nudgeBand (band, code == juce::KeyPress::leftKey ? -1 : 1, 0, shift);
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        nudgeBand (band, 0, code == juce::KeyPress::upKey ? 1 : -1, shift);
        return true;
    }

    juce::juce_wchar letter = 0;
    // The key code is tried first because with Ctrl or Alt held the text character may not be the
    // plain letter.
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'))
        letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code);
    else
        letter = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());

    if (letter == 's')
    {
        if (! alt && ! ctrl && ! shift)
        {
            // S and Alt+S each toggle their own solo mode. Pressing the other one on a soloed band
            // switches mode, and only repeating the same one turns solo off.
            if (soloBand != band || soloAlone)
                setSolo (band, false);
            else
                setSolo (-1, false);
        }
        else if (alt && ! ctrl && ! shift)
        {
            if (soloBand != band || ! soloAlone)
                setSolo (band, true);
            else
                setSolo (-1, false);
        }
        else
        {
            return false;
        }
    }
    else if (letter == 'e' && ! alt && ! ctrl && ! shift)
    {
        if (bubble.onPower)
            bubble.onPower (band);
    }
    else
    {
        return false;
    }

    // Reached only by the letter commands, as the other keys have returned. The bubble hold is
    // restarted when the pointer isn't on this band, because no hover is keeping the bubble there.
    showBubbleFor (band);
    if (band != hoveredBand)
        restartBubbleHold();
    return true;
}
} // namespace t618::gui
