/*
 * Builds the colour table once and hands out the same read-only instance from then on. get fills a
 * local table through fillColourPalette before it becomes the shared one, so no caller sees it
 * half filled. The fill runs from index 0 to 76, and derived entries copy colours already written,
 * so the order of the assignments matters.
 */
#include "look/ColourPalette.h"

namespace t618::gui
{
const ColourPalette::Table& ColourPalette::get()
{
    // Initialising a function-local static is thread-safe: a second thread calling meanwhile waits
    // for the fill to end.
    static const Table table = []
    {
        Table t;
        fillColourPalette (t);
        return t;
    }();
    return table;
}

void fillColourPalette (ColourPalette::Table& t)
{
    // Fresh black and white for the derived entries, not the table's own.
    const juce::Colour black (0xff000000), white (0xffffffff);
    // The top byte is alpha, so an opaque colour needs the leading ff; without it the entry would
    // be invisible.
    const auto c = [] (juce::uint32 argb) { return juce::Colour (argb); };

    t[0] = c (0xff161616);
    t[1] = c (0xff313131);
    t[2] = c (0xff292929);
    t[3] = c (0xff282828);
    t[4] = c (0xff222222);
    t[5] = c (0xff353535);
    t[6] = t[3];
    t[7] = c (0xff3a3a3a);
    t[8] = c (0xff0a0a0a);
    t[9] = black.withAlpha (0.62f);
    t[10] = white.withAlpha (0.06f);
    t[11] = c (0xff2f2f2f);
    t[12] = c (0xff1c1c1c);
    t[13] = c (0xff3a3a3a);
    t[14] = c (0xff454545);
    t[15] = c (0xff000000);
    t[16] = white.withAlpha (0.08f);
    t[17] = white.withAlpha (0.11f);
    t[18] = white.withAlpha (0.17f);
    t[19] = white.withAlpha (0.24f);
    t[20] = white.withAlpha (0.05f);
    t[21] = c (0xffe6e6e6);
    t[22] = c (0xff8c8c8c);
    // withAlpha replaces the alpha and keeps the colour. This is a copy of the value, so t[22]
    // must be set before it, and changing t[22] afterwards would not reach it.
    t[23] = t[22].withAlpha (0.55f);
    t[24] = t[22].withAlpha (0.80f);
    t[25] = c (0xfff5f5f5);
    t[26] = c (0xffe6e6e6);
    t[27] = c (0xff041c24);
    t[28] = c (0xff777777);
    t[29] = c (0xffffffff);
    t[30] = white.withAlpha (0.75f);
    t[31] = white.withAlpha (0.55f);
    t[32] = c (0xffffffff);
    t[33] = t[29];
    t[34] = t[29];
    t[35] = c (0xffffffff);
    t[36] = white.withAlpha (0.40f);
    t[37] = c (0xffffffff);
    t[38] = white.withAlpha (0.75f);
    t[39] = white.withAlpha (0.65f);
    t[40] = c (0xffffffff);
    t[41] = c (0xffff2020);
    t[42] = c (0xffadff2f);
    t[43] = c (0xff000000);
    t[44] = c (0xff02637a);
    t[45] = c (0x00000000);
    t[46] = c (0xff04c5ed);
    t[47] = t[46];
    t[48] = c (0xffffa500);
    t[49] = t[44].withAlpha (0.22f);
    t[50] = t[44].withAlpha (0.30f);
    t[51] = t[5].brighter (0.03f);
    t[52] = t[49];
    // An alpha of 0.40 is 102 of 255, so 0xff02637a becomes 0x6602637a.
    t[53] = t[44].withAlpha (0.40f);
    t[54] = c (0xff4a4a4a);
    t[55] = black.withAlpha (0.20f);
    t[56] = t[15].withAlpha (0.20f);
    t[57] = t[15].withAlpha (0.55f);
    t[58] = white.withAlpha (0.30f);
    t[59] = t[48].withAlpha (0.35f);
    t[60] = c (0xffff0000);
    t[61] = c (0xff009500);
    t[62] = c (0xffadff2f);
    t[63] = c (0xff006400);
    t[64] = c (0xff8b0000);
    t[65] = c (0xff555555);
    t[66] = t[65].withAlpha (0.45f);
    t[67] = t[65].brighter (0.15f);
    // darker divides each channel by 1 plus the amount: 0x35 is 53, and 53 / 1.25 gives 42, or
    // 0x2a.
    t[68] = t[5].darker (0.25f);
    t[69] = c (0xff555555);
    t[70] = c (0xff3e3e3e);
    t[71] = white.withAlpha (0.25f);
    t[72] = white.withAlpha (0.55f);
    t[73] = white.withAlpha (0.40f);
    t[74] = white.withAlpha (0.16f);
    t[75] = white.withAlpha (0.45f);
    t[76] = c (0xffff0000);
}
} // namespace t618::gui
