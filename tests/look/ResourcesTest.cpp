// Every embedded file is there and decodes to the size its users cut it by.

#include "resources/Resources.h"
#include "resources/ImageLoading.h"

#include <gtest/gtest.h>

namespace
{
namespace res = t618::resources;

// One embedded image and the size it must decode to. The byte count is held by reference, so it is
// read when the test runs and not when the table is built. Copies of a case refer to the same
// constant.
struct ImageCase
{
    const char* name;
    const char* data;
    const int& size;
    int width, height;
};

// Builds a case from one name, so label, data and byte count cannot get out of step. T618_CASE
// (KB1_png, 129, 20769) becomes { "KB1_png", res::KB1_png, res::KB1_pngSize, 129, 20769 }.
#define T618_CASE(constant, w, h)                           \
    ImageCase                                               \
    {                                                       \
#constant, res::constant, res::constant##Size, w, h \
    }
// Sizes are those of the whole picture, not of one frame in a strip: ICON_state_copy_png is 56 x
// 152, which a test further down cuts into four frames of 38. A new image needs a row here and a
// higher count in the test that checks this table.
const ImageCase imageCases[] = {
    T618_CASE (_T618_background_png, 744, 1378),
    T618_CASE (BTN_meter_mode_IN_png, 69, 106),
    T618_CASE (BTN_meter_mode_OUT_png, 69, 106),
    T618_CASE (ICON_bypass_png, 45, 76),
    T618_CASE (ICON_Close_BTN_png, 58, 76),
    T618_CASE (ICON_dual_mono_png, 45, 76),
    T618_CASE (ICON_menu_png, 46, 76),
    T618_CASE (ICON_os_png, 45, 76),
    T618_CASE (ICON_Punch_png, 45, 76),
    T618_CASE (ICON_state_copy_png, 56, 152),
    T618_CASE (ICON_state_switch_png, 80, 76),
    T618_CASE (ICON_tooltip_png, 40, 76),
    T618_CASE (ICONF_IN_png, 65, 76),
    T618_CASE (ICONF_OUT_png, 65, 76),
    T618_CASE (ICONF_ZIN_png, 126, 76),
    T618_CASE (ICONF_ZOUT_png, 126, 76),
    T618_CASE (ICONX_freq_spec_png, 28, 50),
    T618_CASE (KB1_png, 129, 20769),
    T618_CASE (KB2_png, 143, 22862),
    T618_CASE (KB3_png, 155, 25116),
    T618_CASE (KB4_png, 177, 28658),
    T618_CASE (KM1_png, 105, 13755),
    T618_CASE (KM2_png, 104, 13755),
    T618_CASE (KNB_SCRW_png, 70, 4760),
    T618_CASE (KS1_png, 100, 8954),
    T618_CASE (KS2_png, 100, 8954),
    T618_CASE (LED_blue_png, 120, 108),
    T618_CASE (LED_green_png, 120, 108),
    T618_CASE (logo_png, 512, 512),
    T618_CASE (PCT_flt_hicut_png, 65, 76),
    T618_CASE (PCT_flt_locut_png, 65, 76),
    T618_CASE (PCT_hpf_hammer_mode_png, 56, 168),
    T618_CASE (PCT_hpf_hammer_mode_hold_png, 56, 84),
    T618_CASE (PCT_mode_png, 120, 126),
    T618_CASE (PCT_phase_png, 56, 112),
    T618_CASE (PCT_shelf_high_png, 160, 76),
    T618_CASE (PCT_shelf_low_png, 160, 76),
    T618_CASE (PCT_step_png, 45, 90),
    T618_CASE (Q_button_png, 26, 164),
    T618_CASE (Q_zoom_png, 33, 1258),
    T618_CASE (S_button_DRK_png, 50, 48),
    T618_CASE (SL1D_png, 119, 13968),
    T618_CASE (SL1L_png, 119, 13968),
    T618_CASE (SL2D_png, 119, 13968),
    T618_CASE (SL2L_png, 119, 13968),
    T618_CASE (SL3D_png, 121, 14616),
    T618_CASE (SL3L_png, 121, 14616),
    T618_CASE (SL4D_png, 119, 17548),
    T618_CASE (SL4L_png, 119, 17548),
    T618_CASE (SL5D_png, 124, 21712),
    T618_CASE (SL5L_png, 124, 21712),
    T618_CASE (SL6D_png, 124, 21712),
    T618_CASE (SL6L_png, 124, 21712),
    T618_CASE (SL7D_png, 214, 9919),
    T618_CASE (SL7L_png, 214, 9919),
    T618_CASE (SL8D_png, 109, 8694),
    T618_CASE (SL8L_png, 109, 8694),
    T618_CASE (SL9D_png, 109, 8694),
    T618_CASE (SL9L_png, 109, 8694),
    T618_CASE (xOVER1_png, 744, 1378),
    T618_CASE (xOVER2_png, 744, 1378),
    T618_CASE (xOVER3_png, 744, 1378),
    T618_CASE (xOVER4_png, 744, 1378),
};
#undef T618_CASE

class EmbeddedImage : public ::testing::TestWithParam<ImageCase>
{
};

// The two ASSERTs end a case early, so empty data does not reach the decoder and a failed decode
// is not reported again as a wrong width and height. The signature check reads bytes 1 to 3,
// because the letters start after the first byte.
TEST_P (EmbeddedImage, DecodesToItsTableSize)
{
    const auto& c = GetParam();
    ASSERT_GT (c.size, 0) << c.name;
    const auto image = res::cachedImage (c.data, c.size);
    ASSERT_TRUE (image.isValid()) << c.name;
    EXPECT_EQ (image.getWidth(), c.width) << c.name;
    EXPECT_EQ (image.getHeight(), c.height) << c.name;
    // PNG files start with their eight-byte signature.
    EXPECT_EQ (juce::String (c.data + 1, 3), "PNG") << c.name;
}

// Leading underscores are cut from the name, so _T618_background_png runs as T618_background_png.
// The names must stay distinct after that cut.
INSTANTIATE_TEST_SUITE_P (AllImages, EmbeddedImage, ::testing::ValuesIn (imageCases),
                          [] (const auto& test)
                          { return juce::String (test.param.name).trimCharactersAtStart ("_").toStdString(); });

// The table is written by hand, so its length is compared with the same number as the resource
// list. An image that is added to the list but not to the table makes the two disagree.
TEST (EmbeddedImages, TheTableHasSixtyThreeImagesAndTwoTypefaces)
{
    EXPECT_EQ (std::size (imageCases), 63u);
// Turns each entry of a resource list into +1, so the list expands to 0 +1 +1 and so on. The
// leading 0 keeps the expression valid for an empty list.
#define T618_COUNT(name, file) +1
    EXPECT_EQ (0 T618_IMAGE_RESOURCES (T618_COUNT), 63);
    EXPECT_EQ (0 T618_FONT_RESOURCES (T618_COUNT), 2);
#undef T618_COUNT
}

// Equal pixel data pointers mean that the second call returned the first decode. Both images are
// held at once, so the match cannot come from a freed block being used again at the same address.
TEST (EmbeddedImages, DecodeOncePerProcess)
{
    const auto first = res::cachedImage (res::KB4_png, res::KB4_pngSize);
    const auto second = res::cachedImage (res::KB4_png, res::KB4_pngSize);
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
}

TEST (EmbeddedTypefaces, BothMakeTypefaces)
{
    // The first entry spells out the tuple type, from which the compiler deduces the type of the
    // whole list; the second can then be plain braces.
    for (const auto& [data, size, style] :
         { std::tuple<const char*, int, const char*> { res::InterMedium_ttf, res::InterMedium_ttfSize, "Medium" },
           { res::InterSemiBoldItalic_ttf, res::InterSemiBoldItalic_ttfSize, "Italic" } })
    {
        // Catches a cut-off or empty font before it is handed to the font system.
        ASSERT_GT (size, 100000);
        const auto face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (face, nullptr);
        // The family name is compared in full, the style just by a part of it, so extra words in
        // the style name do no harm.
        EXPECT_EQ (face->getName(), "Inter");
        EXPECT_TRUE (face->getStyle().contains (style)) << face->getStyle();
    }
}

TEST (EmbeddedImages, LogoIsNotThePanelColour)
{
    // The about box's panel is 0xff222222: most of the logo's middle must stand out from it.
    const auto logo = res::cachedImage (res::logo_png, res::logo_pngSize);
    const juce::Colour panel (0xff222222);
    int differing = 0, total = 0;
    // Samples a grid of 40 x 40 = 1600 points and leaves out a border of 96 pixels on each side of
    // the 512 pixel logo. More than 800 of the points must stand out.
    for (int y = 96; y < 416; y += 8)
        for (int x = 96; x < 416; x += 8)
        {
            const auto p = logo.getPixelAt (x, y);
            // The distance adds up all three channels. The panel's channels are 34 each, so a grey
            // of 42 is at 24 and does not count, while 43 is at 27 and does.
            const int distance = std::abs (p.getRed() - panel.getRed()) + std::abs (p.getGreen() - panel.getGreen())
                                 + std::abs (p.getBlue() - panel.getBlue());
            ++total;
            // Pixels that are not fully opaque are left out, since the panel would shine through
            // them. A logo that failed to decode therefore fails the test too.
            if (p.getAlpha() == 255 && distance > 24)
                ++differing;
        }
    EXPECT_GT (differing, total / 2);
}
} // namespace

namespace
{
/** The summed colour distance between a frame of a strip and another frame
    mirrored left to right, over the whole frame. */
int mirroredDistance (const juce::Image& strip, int frameHeight, int frame, int mirroredFrame)
{
    // An int is wide enough here: a pixel adds at most 4 * 255 = 1020, and a 56 x 38 frame stays
    // under 2.2 million.
    int distance = 0;
    const int w = strip.getWidth();
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto a = strip.getPixelAt (x, frame * frameHeight + y);
            // Column x is compared with column w - 1 - x, so in a 56 pixel strip 0 meets 55. Both
            // frame numbers must lie inside the strip, because JUCE reads pixels outside an image
            // as transparent without an error.
            const auto b = strip.getPixelAt (w - 1 - x, mirroredFrame * frameHeight + y);
            distance += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                        + std::abs (a.getBlue() - b.getBlue()) + std::abs (a.getAlpha() - b.getAlpha());
        }
    return distance;
}
} // namespace

// The copy key keeps its copy glyph on slot B (a tick there read as "done"): B's
// frames show A's glyph turned to copy the other way, idle and pressed alike.
TEST (EmbeddedImages, TheCopyKeyShowsTheCopyGlyphOnEitherSlot)
{
    const auto strip = res::cachedImage (res::ICON_state_copy_png, res::ICON_state_copy_pngSize);
    // The frames run A idle, A pressed, B idle, B pressed. Adding pressed to slotB therefore
    // compares frame 2 with frame 0 and frame 3 with frame 1.
    constexpr int frames = 4, slotB = 2;
    // 152 / 4 gives 38. For a strip that failed to decode this is 0, and the strict comparison
    // below then fails as 0 < 0.
    const int frameHeight = strip.getHeight() / frames;
    // The limit is 56 * 38 * 2 = 4256, where the 2 is half a level times four channels. The second
    // check compares A's frame with its own mirror image; without it a symmetric glyph, which
    // shows no direction, would pass the first.
    for (int pressed = 0; pressed < 2; ++pressed)
    {
        // Half a grey level per pixel and channel, for antialiasing.
        EXPECT_LT (mirroredDistance (strip, frameHeight, slotB + pressed, pressed), strip.getWidth() * frameHeight * 2)
            << (pressed ? "pressed" : "idle");
        // Not the same picture both ways: the glyph shows which way it copies.
        EXPECT_GT (mirroredDistance (strip, frameHeight, pressed, pressed), 0) << (pressed ? "pressed" : "idle");
    }
}
