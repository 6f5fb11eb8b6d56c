/*
 * Draws a rotary slider from a filmstrip and fades its value label in and out. The constructor
 * cuts the strip for the type into frames, and the first paint after a change of bounds or label
 * visibility attaches the object to the slider as its listener. From then on mouse events start
 * and stop three timers, and the timer callback alone moves the label's opacity step by step. The
 * slider and its label are held by safe pointers, as either can vanish first, so code that touches
 * them checks for null.
 */
#include "panel/SliderLAF.h"
#include "core/ReferenceGeometry.h"

#include "panel/LookTypes.h"

#include "resources/ImageLoading.h"
#include "resources/Resources.h"

#include <cmath>

namespace t618::gui::LAFs
{
namespace
{
namespace res = resources;

// What one slider type needs for drawing. Lit and dark strips share the frame count, so switching
// between them keeps the same frame index for a position.
struct Filmstrip
{
    const char* litData = nullptr;
    int litSize = 0;
    const char* darkData = nullptr; // null when the type has one strip only
    int darkSize = 0;
    int frames = 100;
    float centreFactor = 1.0f;  // k: vertical centre of the frame, as a factor of the centre
    float textOffset = 0.0125f; // t: the value box's rise, as a fraction of the parent height
};

// Entries that stop early keep the defaults above for the rest: lbFrequency has 161 frames and
// factor 0.8, and its textOffset stays 0.0125. An unlisted type gets null data, which leaves the
// frame list empty and the knob undrawn.
Filmstrip filmstripFor (int type)
{
    switch (type)
    {
        case SliderLook::lbFrequency: return { res::KB4_png, res::KB4_pngSize, nullptr, 0, 161, 0.8f };
        case SliderLook::lmbFrequency: return { res::KB3_png, res::KB3_pngSize, nullptr, 0, 161, 0.8f };
        case SliderLook::hmbFrequency: return { res::KB2_png, res::KB2_pngSize, nullptr, 0, 161, 0.8f };
        case SliderLook::hbFrequency: return { res::KB1_png, res::KB1_pngSize, nullptr, 0, 161, 0.8f };
        case SliderLook::lbGain:
            return { res::SL6L_png, res::SL6L_pngSize, res::SL6D_png, res::SL6D_pngSize, 92, 1.0f, 0.015f };
        case SliderLook::lmbGain:
            return { res::SL4L_png, res::SL4L_pngSize, res::SL4D_png, res::SL4D_pngSize, 82, 1.0f, 0.015f };
        case SliderLook::hmbGain:
            return { res::SL3L_png, res::SL3L_pngSize, res::SL3D_png, res::SL3D_pngSize, 72, 1.0f, 0.015f };
        case SliderLook::hbGain:
            return { res::SL2L_png, res::SL2L_pngSize, res::SL2D_png, res::SL2D_pngSize, 72, 1.0f, 0.015f };
        case SliderLook::drive: return { res::KS1_png, res::KS1_pngSize, nullptr, 0, 121, 0.8f };
        case SliderLook::highPass:
            return { res::SL5L_png, res::SL5L_pngSize, res::SL5D_png, res::SL5D_pngSize, 92, 1.0f, 0.015f };
        case SliderLook::lowPass:
            return { res::SL1L_png, res::SL1L_pngSize, res::SL1D_png, res::SL1D_pngSize, 72, 1.0f, 0.015f };
        case SliderLook::tremorGain:
            return { res::SL7L_png, res::SL7L_pngSize, res::SL7D_png, res::SL7D_pngSize, 91, 0.8f, 0.02f };
        case SliderLook::outputGain: return { res::KS2_png, res::KS2_pngSize, nullptr, 0, 121, 0.8f };
        case SliderLook::bandShape: return { res::PCT_mode_png, res::PCT_mode_pngSize, nullptr, 0, 3, 1.0f };
        case SliderLook::lowShelfFrequency: return { res::KM1_png, res::KM1_pngSize, nullptr, 0, 131, 0.75f };
        case SliderLook::lowShelfGain:
            return { res::SL8L_png, res::SL8L_pngSize, res::SL8D_png, res::SL8D_pngSize, 54, 1.0f };
        case SliderLook::highShelfFrequency: return { res::KM2_png, res::KM2_pngSize, nullptr, 0, 131, 0.75f };
        case SliderLook::highShelfGain:
            return { res::SL9L_png, res::SL9L_pngSize, res::SL9D_png, res::SL9D_pngSize, 54, 1.0f };
        case SliderLook::trim: return { res::KNB_SCRW_png, res::KNB_SCRW_pngSize, nullptr, 0, 140, 0.5f };
        default: return {};
    }
}

// Types up to this one keep the drag settings of their last left press on a right press.
constexpr int lastFrequencyType = SliderLook::hbFrequency;

// The value box, as fractions of the parent's width and height.
constexpr float boxWidthFraction = 0.2f, boxHeightFraction = 0.025f, textBoxHeightFraction = 0.01f;
constexpr float valueFontFraction = 0.022f, valueFontScale = 0.8f, editorFontFraction = 0.95f;
constexpr float labelBackgroundAlpha = 0.65f, editableAlpha = 0.01f;
// Without a parent or a display: the size of the reference 689-unit-high window.
constexpr int fallbackParentHeight = (int) core::ReferenceGeometry::referenceHeight,
              fallbackParentWidth = (int) core::ReferenceGeometry::narrowWidth;

// Velocity-drag settings of a press.
constexpr double velocitySensitivity = 0.01, velocityOffset = 0.1;
constexpr int velocityThreshold = 0;
} // namespace

SliderLAF::SliderLAF (int t) : type (t), valueFont (juce::Font (defaultValueFontHeight))
{
    loadImage();
}

// The slider keeps plain pointers to its listeners, so they must be removed before this object
// goes. If the slider went first, the safe pointer is null and nothing is left to undo.
SliderLAF::~SliderLAF()
{
    if (auto* s = slider.getComponent())
    {
        s->removeListener (this);
        s->removeMouseListener (this);
        s->removeKeyListener (this);
    }
}

// Rebuilds the frame list for the current type and lit state. If the image can't be loaded the
// list stays empty while frameCount keeps the strip's number, so drawing has to check against the
// list's size.
void SliderLAF::loadImage()
{
    const auto strip = filmstripFor (type);
    frameCount = strip.frames;
    frames.clear();
    // A type with one strip shows it in both states.
    const bool dark = ! lit && strip.darkData != nullptr;
    const auto image = strip.litData == nullptr ? juce::Image()
                                                : resources::cachedImage (dark ? strip.darkData : strip.litData,
                                                                          dark ? strip.darkSize : strip.litSize);
    if (! image.isValid())
        return;
    // Frames are stacked vertically and of equal height: 161 frames in a strip 16100 pixels high
    // give 100 each. The division truncates, so rows left over at the bottom are not used.
    const int frameHeight = image.getHeight() / frameCount;
    for (int i = 0; i < frameCount; ++i)
        frames.insert (i, image.getClippedImage ({ 0, (int) (i * frameHeight), image.getWidth(), frameHeight }));
}

// Zero or negative draw sizes and centres mean "derive from the slider's size": a width and height
// of 90 with the rest zero draws 90 wide, centred on (45, 45). The slider may not be known yet, so
// the text box waits for the next paint.
void SliderLAF::setImageBounds (float width, float height, float drawWidth, float drawHeight, float centreX,
                                float centreY)
{
    imageSize = { width, height };
    drawSize = { drawWidth > 0.0f ? drawWidth : width, drawHeight > 0.0f ? drawHeight : height };
    centre = { centreX > 0.0f ? centreX : width / 2.0f, centreY > 0.0f ? centreY : height / 2.0f };
    attachPending = true;
}

void SliderLAF::applyTextBox (juce::Slider& s)
{
    if (valueTextShown)
        s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, (int) imageSize.x,
                           (int) (imageSize.y * textBoxHeightFraction));
    else
        s.setTextBoxStyle (juce::Slider::NoTextBox, true, 1, 1);
}

// Applies the style at once if a slider is attached; the pending attach covers the case where none
// is yet, and makes a shown label start out transparent.
void SliderLAF::setValueTextShown (bool shown)
{
    valueTextShown = shown;
    attachPending = true;
    if (auto* s = slider.getComponent())
        applyTextBox (*s);
}

void SliderLAF::setLit (bool newLit)
{
    lit = newLit;
    loadImage();
    if (auto* s = slider.getComponent())
        s->repaint();
}

// May run again for the same slider after each change, which is harmless because JUCE's listener
// lists ignore an entry they already hold. Keep to one slider per instance: the destructor
// unregisters only from the last one.
void SliderLAF::attachTo (juce::Slider& s)
{
    slider = &s;
    s.addListener (this);
    // The flag includes child components, so moving over the value label reports here too and
    // keeps it visible.
    s.addMouseListener (this, true);
    s.addKeyListener (this);
    // Comes before the opacity reset below, because a changed style makes the slider build a new
    // label, which would otherwise start fully visible.
    applyTextBox (s);
    if (valueTextShown)
    {
        stopTimer (fadeInTimer);
        stopTimer (fadeOutTimer);
        stopTimer (leaveCheckTimer);
        if (auto* l = label.getComponent())
            l->setAlpha (0.0f);
    }
    attachPending = false;
}

// Maps 0 to the first frame and 1 to the last. With 72 frames, position 0.5 gives 35.5, which
// rounds away from zero to frame 36.
int SliderLAF::frameIndexFor (float position) const
{
    return (int) std::roundf ((float) (frameCount - 1) * position);
}

void SliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float position, float, float, juce::Slider& s)
{
    // The look-and-feel learns which slider it serves only when asked to draw it, so attaching
    // happens here.
    if (attachPending)
        attachTo (s);

    const auto strip = filmstripFor (type);
    const float w = drawSize.x;
    const auto& first = frames.isEmpty() ? juce::Image() : frames.getReference (0);
    // Height follows the frame's own proportions, not the requested draw height: a 100 by 50 frame
    // drawn 90 wide is 45 high.
    const float h =
        first.isValid() && first.getWidth() > 0 ? w * (float) first.getHeight() / (float) first.getWidth() : 0.0f;
    // All four are zero until setImageBounds has run. Otherwise the factor lifts the frame: a
    // centre at 60 with factor 0.8 and a height of 40 puts the top at 28 instead of 40.
    if (centre.x <= 0.0f && centre.y <= 0.0f && drawSize.x <= 0.0f && drawSize.y <= 0.0f)
        imageArea = { 0.0f, 0.0f, w, h };
    else
        imageArea = { centre.x - w / 2.0f, strip.centreFactor * centre.y - h / 2.0f, w, h };

    const int index = frameIndexFor (position);
    // Also catches an empty frame list.
    if (index < 0 || index >= frames.size())
        return;
    g.drawImage (frames.getReference (index), imageArea, juce::RectanglePlacement::stretchToFit);
}

// Mind the order: x carries the height and y the width. The parent comes first, then the display
// the slider is on; (0, 0) tells the callers to use the fallback size.
juce::Point<int> SliderLAF::referenceSize (const juce::Slider& s) const
{
    if (const auto* parent = s.getParentComponent())
        return { parent->getHeight(), parent->getWidth() };
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (s.getScreenBounds()))
        return { display->totalArea.getHeight(), display->totalArea.getWidth() };
    return {};
}

// The slider takes the whole image size and the box overlaps its lower part. With a 90 by 90
// image, a parent 689 high and 400 wide and an offset of 0.0125, the box is 80 by 17 at x 5, y 73
// (81 less half of 17, truncated to 8).
juce::Slider::SliderLayout SliderLAF::getSliderLayout (juce::Slider& s)
{
    const auto strip = filmstripFor (type);
    const auto reference = referenceSize (s);
    const bool known = reference.x > 0 || reference.y > 0;
    const float p = known ? (float) reference.x : (float) fallbackParentHeight;
    const float q = known ? (float) reference.y : (float) fallbackParentWidth;

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 0, (int) imageSize.x, (int) imageSize.y };
    const int bw = (int) (boxWidthFraction * q), bh = (int) (boxHeightFraction * p);
    const int bx = (int) (imageSize.x / 2.0f) - bw / 2;
    const int by = (int) (imageSize.y - strip.textOffset * p) - bh / 2;
    layout.textBoxBounds = { bx, by, bw, bh };
    s.repaint();
    return layout;
}

// The slider owns the returned label and replaces it when its style changes, hence the safe
// pointer. The font follows the parent's height, so 689 gives about 15.2; it is kept because the
// editor's font is derived from it.
juce::Label* SliderLAF::createSliderTextBox (juce::Slider& s)
{
    auto* l = juce::LookAndFeel_V4::createSliderTextBox (s);
    label = l;
    const auto reference = referenceSize (s);
    const float p = reference.x > 0 || reference.y > 0 ? (float) reference.x : (float) fallbackParentHeight;
    valueFont = juce::Font (valueFontFraction * p).withHorizontalScale (valueFontScale);
    l->setJustificationType (juce::Justification::centred);
    l->setFont (valueFont);
    l->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    l->setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffffffff));
    l->setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000).withAlpha (labelBackgroundAlpha));
    l->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff000000));
    l->setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    // A click opens the label's editor, which takes the keys then; the label itself
    // never holds the focus, or the arrows would move this slider after another was pressed.
    l->setMouseClickGrabsKeyboardFocus (false);
    return l;
}

// Paints nothing: the hook is used to restyle the editor, with text slightly smaller and narrower
// than the label's.
void SliderLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor& editor)
{
    editor.setJustification (juce::Justification::centred);
    editor.applyFontToAllText (
        juce::Font (editorFontFraction * valueFont.getHeight()).withHorizontalScale (editorFontFraction));
}

// Tells whether the label must stay up. Editing counts by itself, since the pointer may wander off
// while a value is typed, and a held button counts because a drag often leaves the knob.
bool SliderLAF::pointerIsEngaged() const
{
    auto* s = slider.getComponent();
    auto* l = label.getComponent();
    const bool editing = l != nullptr && l->isBeingEdited();
    const auto over = [] (juce::Component* c)
    { return c != nullptr && (c->isMouseOver (true) || c->isMouseButtonDown (true)); };
    return editing || over (s) || over (l);
}

void SliderLAF::timerCallback (int timerID)
{
    auto* l = label.getComponent();
    if (slider.getComponent() == nullptr || l == nullptr || ! valueTextShown)
        return;

    // An invisible label takes no click.
    l->setEditable (l->getAlpha() >= editableAlpha, false, false);

    // Fading in takes five ticks of 25 ms, and fading out about ten of 50 ms. The leave check
    // polls in between and hands over to the fade-out once nothing holds the label.
    switch (timerID)
    {
        case fadeInTimer:
            l->setAlpha (juce::jmin (1.0f, l->getAlpha() + fadeInStep));
            if (l->getAlpha() >= 1.0f)
                stopTimer (fadeInTimer);
            break;
        case leaveCheckTimer:
            if (! pointerIsEngaged())
            {
                stopTimer (leaveCheckTimer);
                startTimer (fadeOutTimer, fadeOutPeriodMs);
            }
            break;
        case fadeOutTimer:
            l->setAlpha (juce::jmax (0.0f, l->getAlpha() - fadeOutStep));
            if (l->getAlpha() <= 0.0f)
            {
                stopTimer (fadeOutTimer);
                // Closes an editor that is still open and discards its text.
                l->hideEditor (true);
            }
            break;
        default: break;
    }
}

bool SliderLAF::keyPressed (const juce::KeyPress&, juce::Component*)
{
    juce::ModifierKeys::getCurrentModifiersRealtime();
    return false;
}

// Cancels any fade-out or pending leave check first, so that coming back to the knob reverses a
// fade under way from its current opacity.
void SliderLAF::startFadeIn (const juce::MouseEvent& e)
{
    pointer = e.getScreenPosition();
    stopTimer (fadeOutTimer);
    stopTimer (leaveCheckTimer);
    startTimer (fadeInTimer, fadeInPeriodMs);
}

void SliderLAF::mouseEnter (const juce::MouseEvent& e)
{
    startFadeIn (e);
}

void SliderLAF::mouseMove (const juce::MouseEvent& e)
{
    // Starting a running timer resets its countdown, so moves arriving faster than every 25 ms
    // would keep putting off the first step.
    if (! isTimerRunning (fadeInTimer))
        startFadeIn (e);
    pointer = e.getScreenPosition();
}

// An exit may only mean that the pointer crossed between knob and label, so the fade-out isn't
// started here but left to the leave check.
void SliderLAF::mouseExit (const juce::MouseEvent& e)
{
    pointer = e.getScreenPosition();
    startTimer (leaveCheckTimer, leaveCheckPeriodMs);
}

void SliderLAF::mouseDown (const juce::MouseEvent& e)
{
    pressPosition = e.getScreenPosition();
    auto* s = slider.getComponent();
    if (s == nullptr)
        return;
    // The last argument names the modifier that swaps the drag mode: Ctrl for a left press, the
    // right button itself for a right press. The settings stay on the slider until another press
    // replaces them.
    if (e.mods.isLeftButtonDown())
        s->setVelocityModeParameters (velocitySensitivity, velocityThreshold, velocityOffset, true,
                                      juce::ModifierKeys::ctrlModifier);
    else if (e.mods.isRightButtonDown() && type > lastFrequencyType)
        s->setVelocityModeParameters (velocitySensitivity, velocityThreshold, velocityOffset, true,
                                      juce::ModifierKeys::rightButtonModifier);
}
} // namespace t618::gui::LAFs
