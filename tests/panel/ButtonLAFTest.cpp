/*
 * Paints real buttons through ButtonLAF into images and compares the pixels with frames cut from
 * the image resources. A test makes a look for a numbered type, hands it to a DrawnButton, which
 * joins it to a SwitchButton and sets its image bounds, and then asks for the picture in the off
 * or on state. The look must be made first, because the button uses it until the DrawnButton is
 * gone. Some tests go on to read the look itself, such as its image area after a paint, or drive
 * its release timer by hand.
 */
#include "panel/ButtonLAF.h"
#include "look/SwitchButton.h"
#include "model/Identifiers.h"
#include "panel/PanelTestSupport.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

namespace
{
namespace res = t618::resources;
using t618::gui::SwitchButton;
using t618::gui::LAFs::ButtonLAF;

// One two-frame strip. The width and frame height also become the button's size, so the painted
// picture and the frame it is compared with have equal dimensions.
struct StripCase
{
    int type;
    const char* data;
    // Being a reference, this is read when a test runs, not when the table is built. Copies of a
    // row refer to the same variable.
    const int& size;
    int width, frameHeight;
};

// Pastes the size's name from the data's name, so a row cannot pair one image with another's size:
// ICON_bypass_png brings in ICON_bypass_pngSize.
#define T618_STRIP(type, name, w, h)           \
    StripCase                                  \
    {                                          \
        type, res::name, res::name##Size, w, h \
    }
// Only types that draw a plain two-frame strip belong here. Each type number may appear once,
// because it becomes the test's name and GoogleTest refuses duplicates.
const StripCase strips[] = {
    T618_STRIP (2, ICON_bypass_png, 45, 38),
    T618_STRIP (3, PCT_phase_png, 56, 56),
    T618_STRIP (4, ICON_os_png, 45, 38),
    T618_STRIP (5, ICON_dual_mono_png, 45, 38),
    T618_STRIP (8, PCT_flt_hicut_png, 65, 38),
    T618_STRIP (9, PCT_flt_locut_png, 65, 38),
    T618_STRIP (10, PCT_shelf_low_png, 160, 38),
    T618_STRIP (11, PCT_shelf_high_png, 160, 38),
    T618_STRIP (13, LED_green_png, 120, 54),
    T618_STRIP (14, LED_blue_png, 120, 54),
    T618_STRIP (15, ICON_Punch_png, 45, 38),
    T618_STRIP (16, ICON_state_switch_png, 80, 38),
    T618_STRIP (18, ICON_menu_png, 46, 38),
    T618_STRIP (24, BTN_meter_mode_IN_png, 69, 53),
    T618_STRIP (25, BTN_meter_mode_OUT_png, 69, 53),
    T618_STRIP (26, PCT_hpf_hammer_mode_png, 56, 84),
    T618_STRIP (27, Q_button_png, 26, 82),
};
#undef T618_STRIP

/** A button drawn by a look-and-feel at a size, placed as the panel places it. */
struct DrawnButton
{
    // The name is set before any paint because the step switches choose their tint by it.
    DrawnButton (ButtonLAF& look, int w, int h, const juce::String& name = {}) : scoped (button, look)
    {
        button.setName (name);
        button.setSize (w, h);
        // A draw width of 0 lets the image fill the whole w by h area, so the frame is not placed
        // by size and centre.
        look.setImageBounds ((float) w, (float) h, 0, 0, 0, 0);
    }
    // Sets the state silently, so that painting a picture does not set off the click or state
    // callbacks a test has installed.
    juce::Image picture (bool on)
    {
        button.setToggleState (on, juce::dontSendNotification);
        return t618test::render (button);
    }
    // Declared before the scoped look, so it is built first and destroyed last; the look is
    // released while the button still exists.
    SwitchButton button;
    t618test::ScopedLook scoped;
};

class ButtonStrip : public ::testing::TestWithParam<StripCase>
{
};

TEST_P (ButtonStrip, OffDrawsFrameZeroAndOnFrameOne)
{
    const auto& c = GetParam();
    ButtonLAF look (c.type);
    // The frame count is known from construction, before anything is painted.
    EXPECT_EQ (look.getFrameCount(), 2);
    DrawnButton drawn (look, c.width, c.frameHeight);
    EXPECT_TRUE (t618test::samePixels (drawn.picture (false), t618test::stripFrame (c.data, c.size, 2, 0))) << c.type;
    EXPECT_TRUE (t618test::samePixels (drawn.picture (true), t618test::stripFrame (c.data, c.size, 2, 1))) << c.type;
}

INSTANTIATE_TEST_SUITE_P (Types, ButtonStrip, ::testing::ValuesIn (strips),
                          [] (const auto& test) { return "type" + std::to_string (test.param.type); });

// Giving the button its look and bounds is not enough to attach it: the pointer stays null until
// the first paint.
TEST (ButtonLAF, AttachesToItsButtonAtTheFirstPaint)
{
    ButtonLAF look (2);
    DrawnButton drawn (look, 45, 38);
    EXPECT_EQ (look.getAttachedButton(), nullptr);
    drawn.picture (false);
    EXPECT_EQ (look.getAttachedButton(), &drawn.button);
}

// Drawing nothing must not make the button unclickable, so a point inside the 40 by 42 area is
// hit-tested as well.
TEST (ButtonLAF, InvisibleTypesDrawNothingButKeepTheirClicks)
{
    for (const int type : { 0, 1, 6, 7, 19, 99 })
    {
        ButtonLAF look (type);
        DrawnButton drawn (look, 40, 42);
        EXPECT_TRUE (t618test::allTransparent (drawn.picture (false))) << type;
        EXPECT_TRUE (t618test::allTransparent (drawn.picture (true))) << type;
        EXPECT_TRUE (drawn.button.hitTest (20, 20));
    }
}

// Built without DrawnButton, whose constructor would set the image bounds.
TEST (ButtonLAF, NothingIsDrawnBeforeTheImageBoundsAreSet)
{
    ButtonLAF look (2);
    SwitchButton button;
    t618test::ScopedLook scoped (button, look);
    button.setSize (45, 38);
    EXPECT_TRUE (t618test::allTransparent (t618test::render (button)));
}

// One look serves four buttons here, so the tint must follow the name of the button being painted
// and not the one painted before it.
TEST (ButtonLAF, StepSwitchesGlowInTheirBandsColourAndCacheBothTints)
{
    ButtonLAF shared (ButtonLAF::stepSwitch);
    DrawnButton low (shared, 45, 45, t618::ids::lbStpBtn);
    const auto lowPicture = low.picture (true);
    DrawnButton high (shared, 45, 45, t618::ids::hbStpBtn);
    const auto highPicture = high.picture (true);

    const auto lowTint = shared.getTintedImage (juce::Colour (ButtonLAF::lowBandTint));
    const auto highTint = shared.getTintedImage (juce::Colour (ButtonLAF::highBandTint));
    ASSERT_TRUE (lowTint.isValid() && highTint.isValid()) << "one instance keeps both tints";

    // Where the on frame is opaque, the drawing is the tint itself.
    const auto onFrame = t618test::stripFrame (res::PCT_step_png, res::PCT_step_pngSize, 2, 1);
    // Counts the compared pixels, so the loop cannot pass by finding no opaque ones.
    int checked = 0;
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 45; ++x)
            if (onFrame.getPixelAt (x, y).getAlpha() == 255)
            {
                EXPECT_EQ (lowPicture.getPixelAt (x, y).getARGB(), ButtonLAF::lowBandTint);
                EXPECT_EQ (highPicture.getPixelAt (x, y).getARGB(), ButtonLAF::highBandTint);
                ++checked;
            }
    EXPECT_GT (checked, 20);

    // The step switch of the low-mid band glows like the low band's; high-mid like the high band's.
    DrawnButton lowMid (shared, 45, 45, t618::ids::lmbStpBtn);
    EXPECT_TRUE (t618test::samePixels (lowMid.picture (true), lowPicture));
    DrawnButton highMid (shared, 45, 45, t618::ids::mhbStpBtn);
    EXPECT_TRUE (t618test::samePixels (highMid.picture (true), highPicture));
    // Compares addresses of pixel data, not colours. lowTint still holds the first image, so a
    // rebuilt one could not reuse its address.
    EXPECT_EQ (shared.getTintedImage (juce::Colour (ButtonLAF::lowBandTint)).getPixelData(), lowTint.getPixelData())
        << "a cached tint is not rebuilt";
}

TEST (ButtonLAF, MomentaryButtonsTurnOffAfterReleaseWithoutTellingListeners)
{
    ButtonLAF look (18, true);
    DrawnButton drawn (look, 46, 38);
    // Switches the button on and paints it, which also attaches it to the look before the release.
    drawn.picture (true);
    int clicks = 0, changes = 0;
    drawn.button.onClick = [&clicks] { ++clicks; };
    drawn.button.onStateChange = [&changes] { ++changes; };

    look.mouseUp (t618test::mouseEventAt (drawn.button, { 5.0f, 5.0f }));
    ASSERT_TRUE (look.isTimerRunning (ButtonLAF::releaseTimer));
    EXPECT_EQ (look.releaseDelayMs, 300);
    // Called directly, so the test need not wait out the 300 ms or run a message loop.
    look.timerCallback (ButtonLAF::releaseTimer);
    EXPECT_FALSE (drawn.button.getToggleState());
    EXPECT_FALSE (look.isTimerRunning (ButtonLAF::releaseTimer));
    EXPECT_EQ (clicks, 0);

    // Without the second constructor argument, a release starts no timer and the button stays as
    // it was.
    ButtonLAF latching (16);
    DrawnButton held (latching, 80, 38);
    held.picture (true);
    latching.mouseUp (t618test::mouseEventAt (held.button, { 5.0f, 5.0f }));
    EXPECT_FALSE (latching.isTimerRunning (ButtonLAF::releaseTimer));
}

// The copied state moves the frame on by two: off and on use frames 0 and 1 before, 2 and 3 after.
TEST (ButtonLAF, CopyIconShowsFramesTwoAndThreeOnceCopied)
{
    ButtonLAF look (ButtonLAF::copyIcon, true);
    EXPECT_EQ (look.getFrameCount(), 4);
    DrawnButton drawn (look, 56, 38);
    const auto frame = [] (int i)
    { return t618test::stripFrame (res::ICON_state_copy_png, res::ICON_state_copy_pngSize, 4, i); };
    look.setCopyIconState (true);
    EXPECT_TRUE (t618test::samePixels (drawn.picture (false), frame (2)));
    EXPECT_TRUE (t618test::samePixels (drawn.picture (true), frame (3)));
    look.setCopyIconState (false);
    EXPECT_TRUE (t618test::samePixels (drawn.picture (false), frame (0)));
    EXPECT_TRUE (t618test::samePixels (drawn.picture (true), frame (1)));

    // On another type the copied state changes nothing; the off image is still frame 0.
    ButtonLAF other (2);
    other.setCopyIconState (true);
    EXPECT_TRUE (t618test::samePixels (other.getOffImage(),
                                       t618test::stripFrame (res::ICON_bypass_png, res::ICON_bypass_pngSize, 2, 0)));
}

TEST (ButtonLAF, HoldOverlayCoversEitherStateWhileSet)
{
    ButtonLAF look (ButtonLAF::highPassPosition);
    DrawnButton drawn (look, 56, 84);
    for (const bool on : { false, true })
    {
        const auto plain = drawn.picture (on);
        look.setHoldShown (true);
        const auto held = drawn.picture (on);
        EXPECT_FALSE (t618test::samePixels (plain, held)) << on;
        look.setHoldShown (false);
        // Matching the first picture again shows that the overlay was not drawn into the stored
        // frame.
        EXPECT_TRUE (t618test::samePixels (drawn.picture (on), plain)) << "cleared at the next paint";
    }
}

TEST (ButtonLAF, DrawSizeAndCentrePlaceTheImage)
{
    ButtonLAF look (2);
    SwitchButton button;
    t618test::ScopedLook scoped (button, look);
    button.setSize (100, 80);
    look.setImageBounds (100.0f, 80.0f, 45.0f, 38.0f, 30.0f, 25.0f);
    t618test::render (button);
    // The last two bounds are the image's centre: 30 - 45 / 2 = 7.5 and 25 - 38 / 2 = 6.
    EXPECT_EQ (look.getImageArea(), juce::Rectangle<float> (7.5f, 6.0f, 45.0f, 38.0f));
    // A width of 0 selects the full area even though the height of 99 is set.
    look.setImageBounds (100.0f, 80.0f, 0.0f, 99.0f, 0.0f, 0.0f);
    t618test::render (button);
    EXPECT_EQ (look.getImageArea(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 80.0f)) << "only drawWidth is tested";
}
} // namespace
