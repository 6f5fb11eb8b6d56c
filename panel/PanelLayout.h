#pragma once

// Where every control of the knob panel sits, in design units: a 744 x 1378
// space, twice the 372 x 689 reference size, so that half units are integers.
// The panel lays its controls out from these rectangles and the artwork
// generator engraves the background around the same rectangles, so the two
// cannot drift apart.

namespace t618::gui::PanelLayout
{
struct DesignRect
{
    int x, y, w, h;
};

inline constexpr int designWidth = 744;
inline constexpr int designHeight = 1378;

// Band index order of the four peaking bands: 0 LB, 1 LMB, 2 HMB, 3 HB.
inline constexpr int numBands = 4;

struct BandControls
{
    DesignRect onSwitch, gain, frequency, shape, stepSwitch;
};

inline constexpr BandControls bands[numBands] = {
    { { 310, 803, 120, 54 },
      { 557, 843, 124, 236 },
      { 283, 861, 177, 219 },
      { 538, 808, 120, 42 },
      { 655, 931, 45, 45 } },
    { { 297, 564, 120, 54 },
      { 532, 605, 119, 214 },
      { 294, 623, 155, 192 },
      { 517, 569, 120, 42 },
      { 625, 683, 45, 45 } },
    { { 300, 341, 120, 54 },
      { 506, 381, 121, 203 },
      { 300, 398, 143, 176 },
      { 496, 346, 120, 42 },
      { 598, 452, 45, 45 } },
    { { 306, 130, 120, 54 },
      { 483, 165, 119, 194 },
      { 307, 187, 129, 160 },
      { 477, 133, 120, 42 },
      { 575, 235, 45, 45 } },
};

// A band's shape selector is cut into three click zones of this width, side by side.
inline constexpr int shapeZoneWidth = 40;
inline constexpr int numShapes = 3;

inline constexpr DesignRect mix { 163, 435, 100, 125 };
inline constexpr DesignRect voicing { 67, 435, 100, 125 };
inline constexpr DesignRect lowPassSwitch { 166, 136, 65, 38 };
inline constexpr DesignRect lowPass { 141, 164, 119, 194 };
inline constexpr DesignRect outputGain { 67, 574, 100, 125 };
inline constexpr DesignRect trim { 161, 595, 70, 70 };
inline constexpr DesignRect meterIn { 84, 700, 69, 53 };
inline constexpr DesignRect meterOut { 179, 700, 69, 53 };
inline constexpr DesignRect levelReadout { 82, 720, 170, 48 };
inline constexpr DesignRect opAmpLight { 77, 543, 24, 24 };
inline constexpr DesignRect highPassSwitch { 101, 810, 65, 38 };
inline constexpr DesignRect highPass { 59, 838, 124, 236 };
inline constexpr DesignRect tremorGain { 260, 1079, 214, 135 };
inline constexpr DesignRect lowShelfSwitch { 68, 1102, 160, 38 };
inline constexpr DesignRect lowShelfGain { 39, 1130, 109, 161 };
inline constexpr DesignRect lowShelfFrequency { 148, 1149, 105, 140 };
inline constexpr DesignRect highShelfFrequency { 491, 1149, 104, 140 };
inline constexpr DesignRect highShelfSwitch { 518, 1103, 160, 38 };
inline constexpr DesignRect highShelfGain { 596, 1130, 109, 161 };
inline constexpr DesignRect bypass { 8, 7, 45, 38 };
inline constexpr DesignRect polarity { 88, 335, 56, 56 };
inline constexpr DesignRect oversampling { 56, 7, 45, 38 };
inline constexpr DesignRect hammer { 8, 1336, 45, 38 };
inline constexpr DesignRect dualMono { 8, 1295, 45, 38 };
} // namespace t618::gui::PanelLayout
