/*
 * Draws toggle buttons from picture strips and can release momentary ones by itself. The type code
 * selects a strip, which is cut into frames, two of which become the off and on pictures.
 * setImageBounds() sets the geometry and marks the attachment as pending, and the next paint then
 * registers this object as a listener on the button. From there a mouse release starts a timer
 * that switches a momentary button back off. Step switches that are on take a separate path, with
 * a tinted picture and a glow.
 */
#include "panel/ButtonLAF.h"

#include "model/Identifiers.h"
#include "resources/ImageLoading.h"
#include "resources/Resources.h"

namespace t618::gui::LAFs
{
namespace
{
namespace res = resources;

// One strip resource, with its frames stacked from top to bottom at equal height.
struct ButtonStrip
{
    const char* data = nullptr;
    int size = 0;
    // Frame 0 is off and frame 1 is on. The value divides the strip height, so it must not be
    // zero.
    int frames = 2;
};

ButtonStrip stripFor (int type)
{
    switch (type)
    {
        case ButtonLook::bypass: return { res::ICON_bypass_png, res::ICON_bypass_pngSize };
        case ButtonLook::polarity: return { res::PCT_phase_png, res::PCT_phase_pngSize };
        case ButtonLook::oversampling: return { res::ICON_os_png, res::ICON_os_pngSize };
        case ButtonLook::dualMono: return { res::ICON_dual_mono_png, res::ICON_dual_mono_pngSize };
        case ButtonLook::lowPassSwitch: return { res::PCT_flt_hicut_png, res::PCT_flt_hicut_pngSize };
        case ButtonLook::highPassSwitch: return { res::PCT_flt_locut_png, res::PCT_flt_locut_pngSize };
        case ButtonLook::lowShelfSwitch: return { res::PCT_shelf_low_png, res::PCT_shelf_low_pngSize };
        case ButtonLook::highShelfSwitch: return { res::PCT_shelf_high_png, res::PCT_shelf_high_pngSize };
        case ButtonLAF::stepSwitch: return { res::PCT_step_png, res::PCT_step_pngSize };
        case ButtonLook::highBandSwitch: return { res::LED_green_png, res::LED_green_pngSize };
        case ButtonLook::lowBandSwitch: return { res::LED_blue_png, res::LED_blue_pngSize };
        case ButtonLook::hammer: return { res::ICON_Punch_png, res::ICON_Punch_pngSize };
        case ButtonLook::abSwitch: return { res::ICON_state_switch_png, res::ICON_state_switch_pngSize };
        // Four frames: the usual off and on pair, then a second pair for the copied state.
        case ButtonLAF::copyIcon: return { res::ICON_state_copy_png, res::ICON_state_copy_pngSize, 4 };
        case ButtonLook::menu: return { res::ICON_menu_png, res::ICON_menu_pngSize };
        case ButtonLook::meterIn: return { res::BTN_meter_mode_IN_png, res::BTN_meter_mode_IN_pngSize };
        case ButtonLook::meterOut: return { res::BTN_meter_mode_OUT_png, res::BTN_meter_mode_OUT_pngSize };
        case ButtonLAF::highPassPosition: return { res::PCT_hpf_hammer_mode_png, res::PCT_hpf_hammer_mode_pngSize };
        case ButtonLook::layoutSwitch: return { res::Q_button_png, res::Q_button_pngSize };
        // A type without a strip gets null data, which loadImage() takes as nothing to load.
        default: return {};
    }
}

constexpr int copiedOffFrame = 2, copiedOnFrame = 3;
constexpr float glowPadFraction = 0.06f;
constexpr float outerGlowOpacity = 0.12f, innerGlowOpacity = 0.22f;

// An index past the end gives an invalid image, which the drawing code checks for and skips.
juce::Image frameOrEmpty (const juce::Array<juce::Image>& frames, int index)
{
    return index < frames.size() ? frames[index] : juce::Image();
}

juce::Rectangle<float> nonNegative (juce::Rectangle<float> r)
{
    return r.withWidth (juce::jmax (0.0f, r.getWidth())).withHeight (juce::jmax (0.0f, r.getHeight()));
}
} // namespace

ButtonLAF::ButtonLAF (int t, bool isMomentary) : type (t), momentary (isMomentary)
{
    loadImage (type);
}

// Walks every button ever attached, not just the latest. Those already deleted come back as null
// and are skipped.
ButtonLAF::~ButtonLAF()
{
    // A button that outlives its look-and-feel must not call back into it.
    for (auto& b : attached)
        if (auto* live = b.getComponent())
        {
            live->removeMouseListener (this);
            live->removeListener (this);
        }
}

void ButtonLAF::setImageBounds (float width, float height, float drawWidth, float drawHeight, float centreX,
                                float centreY)
{
    imageSize = { width, height };
    // drawHeight counts only when drawWidth is positive; otherwise both come from the image size.
    drawSize = drawWidth > 0.0f ? juce::Point<float> (drawWidth, drawHeight) : imageSize;
    // Each axis falls back on its own: a 40 by 20 image with no centre given is centred at 20, 10.
    centre = { centreX > 0.0f ? centreX : width / 2.0f, centreY > 0.0f ? centreY : height / 2.0f };
    attachPending = true;
}

void ButtonLAF::cutFrames()
{
    // Cleared before the check below, so an unusable strip leaves no old frames behind.
    frames.clear();
    // Integer division: a strip 101 pixels high with two frames gives 50 each, and the last row is
    // unused.
    const int frameHeight = strip.getHeight() / frameCount;
    if (! strip.isValid() || frameHeight <= 0)
        return;
    // The clipped images refer to the strip's pixels rather than copying them.
    for (int i = 0; i < frameCount; ++i)
        frames.insert (i, strip.getClippedImage ({ 0, i * frameHeight, strip.getWidth(), frameHeight }));
}

void ButtonLAF::loadImage (int t)
{
    const auto spec = stripFor (t);
    frameCount = spec.frames;
    if (spec.data != nullptr)
        strip = resources::cachedImage (spec.data, spec.size);
    cutFrames();
    offImage = frameOrEmpty (frames, 0);
    onImage = frameOrEmpty (frames, 1);
}

// Reloads the strip, then picks frames 2 and 3 for the copied state or 0 and 1 for the normal one.
// No repaint is requested here, so the change shows when the button is next painted.
void ButtonLAF::setCopyIconState (bool showCopied)
{
    if (type != copyIcon)
        return;
    loadImage (type);
    offImage = frameOrEmpty (frames, showCopied ? copiedOffFrame : 0);
    onImage = frameOrEmpty (frames, showCopied ? copiedOnFrame : 1);
}

void ButtonLAF::setHoldShown (bool shown)
{
    holdShown = shown;
}

void ButtonLAF::attachTo (juce::Button& b)
{
    // The button attached last is the one the release timer acts on.
    button = &b;
    // Attaching can happen again after each setImageBounds(), so a button already listed isn't
    // added twice.
    if (! attached.contains (button))
        attached.add (button);
    b.addMouseListener (this, true);
    b.addListener (this);
    attachPending = false;
}

// Looks up a tinted picture without building it. The result is invalid until drawGlowingStep() has
// drawn a button in that colour.
juce::Image ButtonLAF::getTintedImage (juce::Colour tint) const
{
    for (const auto& slot : tinted)
        if (slot.image.isValid() && slot.colour == tint)
            return slot.image;
    return {};
}

void ButtonLAF::drawGlowingStep (juce::Graphics& g, const juce::Button& b)
{
    const auto name = b.getName();
    // The name decides the colour: the LB and LMB step buttons take the low tint, any other name
    // the high one.
    const juce::Colour tint (name == ids::lbStpBtn || name == ids::lmbStpBtn ? lowBandTint : highBandTint);
    if (! onImage.isValid())
        return;

    // One slot per tint, so low and high step buttons don't evict each other's picture. A slot is
    // rebuilt when its colour or size no longer matches.
    auto& slot = tinted[tint == juce::Colour (lowBandTint) ? 0 : 1];
    if (! slot.image.isValid() || slot.colour != tint || slot.image.getWidth() != onImage.getWidth()
        || slot.image.getHeight() != onImage.getHeight())
    {
        juce::Image image (juce::Image::ARGB, onImage.getWidth(), onImage.getHeight(), true);
        const juce::Image::BitmapData source (onImage, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // Just the alpha of the on picture is kept, and its colours give way to the tint.
                // An alpha of 0.2 becomes 51.
                const float a = source.getPixelColour (x, y).getFloatAlpha();
                const auto alpha = (juce::uint8) (a <= 0.0f ? 0 : (a >= 1.0f ? 255 : juce::roundToInt (a * 255.0f)));
                target.setPixelColour (x, y, tint.withAlpha (alpha));
            }
        slot = { image, tint };
    }

    // The glow grows with the button but is never less than one pixel: a width of 100 gives 6, a
    // width of 10 would give 0.6 and is raised to 1.
    const float pad = juce::jmax (1.0f, glowPadFraction * imageArea.getWidth());
    // Painted back to front: the wide faint copy, the narrower stronger one, then the picture
    // itself.
    g.setOpacity (outerGlowOpacity);
    g.drawImage (slot.image, nonNegative (imageArea.expanded (2.0f * pad)), juce::RectanglePlacement::stretchToFit);
    g.setOpacity (innerGlowOpacity);
    g.drawImage (slot.image, nonNegative (imageArea.expanded (pad)), juce::RectanglePlacement::stretchToFit);
    // Without this reset the picture would be drawn at the inner glow's opacity.
    g.setOpacity (1.0f);
    g.drawImage (slot.image, imageArea, juce::RectanglePlacement::stretchToFit);
}

void ButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool, bool)
{
    // Attaching waits until a paint because that call hands over the button.
    if (attachPending)
        attachTo (b);

    // Converts the centre to a top-left corner. This must come before drawGlowingStep(), which
    // reads imageArea.
    imageArea = { centre.x - drawSize.x / 2.0f, centre.y - drawSize.y / 2.0f, drawSize.x, drawSize.y };

    if (b.getToggleState() && type == stepSwitch)
        drawGlowingStep (g, b);
    else
    {
        const auto& image = b.getToggleState() ? onImage : offImage;
        if (image.isValid())
            pictures[{ &b, b.getToggleState() }].draw (g, b, image, imageArea);
    }

    // Drawn last so that it lies over the frame, whether the button is on or off.
    if (type == highPassPosition && holdShown)
    {
        holdImage = resources::cachedImage (resources::PCT_hpf_hammer_mode_hold_png,
                                            resources::PCT_hpf_hammer_mode_hold_pngSize);
        if (holdImage.isValid())
            g.drawImage (holdImage, imageArea, juce::RectanglePlacement::stretchToFit);
    }
}

void ButtonLAF::mouseUp (const juce::MouseEvent&)
{
    if (momentary)
        startTimer (releaseTimer, releaseDelayMs);
}

// Switches the button off without notification, so its listeners don't take the release for
// another change. Buttons of the invisible type keep their state.
void ButtonLAF::timerCallback (int timerID)
{
    if (timerID != releaseTimer)
        return;
    if (auto* b = button.getComponent(); b != nullptr && type != invisible)
        b->setToggleState (false, juce::dontSendNotification);
    // Timers repeat until stopped, so this makes the release happen once per click, even if the
    // button is gone.
    stopTimer (releaseTimer);
}
} // namespace t618::gui::LAFs
