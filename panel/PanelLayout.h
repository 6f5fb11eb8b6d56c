#pragma once

// Where every control of the knob panel sits, in design units: a 744 x 1378
// space, twice the 372 x 689 reference size, so that half units are integers.
// The panel lays its controls out from these rectangles and the artwork
// generator engraves the background around the same rectangles, so the two
// cannot drift apart.

#include "core/ReferenceGeometry.h"

namespace t618::gui::PanelLayout
{
struct DesignRect
{
    int x, y, w, h;
};

inline constexpr int designScale = 2;
inline constexpr int designWidth = designScale * (int) core::ReferenceGeometry::narrowWidth;
inline constexpr int designHeight = designScale * (int) core::ReferenceGeometry::referenceHeight;

// Band index order of the four peaking bands: 0 LB, 1 LMB, 2 HMB, 3 HB.
inline constexpr int numBands = 4;

struct BandControls
{
    DesignRect onSwitch, gain, frequency, shape, stepSwitch;
};

// Each band's gain fader ends, with its value label, above its plate's lower
// edge, and starts below the band's shape selector.
inline constexpr BandControls bands[numBands] = {
    { { 310, 803, 120, 54 },
      { 557, 846, 124, 236 },
      { 283, 861, 177, 219 },
      { 538, 802, 120, 42 },
      { 655, 931, 45, 45 } },
    { { 297, 564, 120, 54 },
      { 532, 606, 119, 186 },
      { 294, 623, 155, 166 },
      { 517, 562, 120, 42 },
      { 625, 683, 45, 45 } },
    { { 300, 341, 120, 54 },
      { 506, 388, 121, 164 },
      { 300, 398, 143, 150 },
      { 496, 342, 120, 42 },
      { 598, 452, 45, 45 } },
    { { 306, 130, 120, 54 },
      { 483, 170, 119, 160 },
      { 307, 187, 129, 140 },
      { 477, 124, 120, 42 },
      { 575, 235, 45, 45 } },
};

// A band's shape selector is cut into three click zones of this width, side by side.
inline constexpr int shapeZoneWidth = 40;
inline constexpr int numShapes = 3;

inline constexpr DesignRect mix { 163, 435, 100, 125 };
inline constexpr DesignRect voicing { 67, 435, 100, 125 };
inline constexpr DesignRect lowPassSwitch { 166, 136, 65, 38 };
inline constexpr DesignRect lowPass { 141, 178, 119, 194 }; // its top clear of its switch
inline constexpr DesignRect outputGain { 67, 580, 100, 120 };
inline constexpr DesignRect trim { 171, 582, 100, 100 }; // the knob at its lower left quarter
inline constexpr DesignRect meterIn { 84, 704, 69, 53 };
inline constexpr DesignRect meterOut { 179, 704, 69, 53 };
inline constexpr DesignRect levelReadout { 82, 724, 170, 48 };
inline constexpr DesignRect opAmpLight { 77, 562, 24, 24 }; // below the voicing knob and its value
inline constexpr DesignRect highPassSwitch { 101, 810, 65, 38 };
inline constexpr DesignRect highPass { 53, 852, 124, 236 };     // clear of both switches above it
inline constexpr DesignRect tremorGain { 271, 1094, 196, 135 }; // the handle inside its plate at either end
inline constexpr DesignRect lowShelfSwitch { 68, 1102, 160, 38 };
inline constexpr DesignRect lowShelfGain { 39, 1137, 109, 159 }; // its top clear of its switch
inline constexpr DesignRect lowShelfFrequency { 148, 1149, 105, 140 };
inline constexpr DesignRect highShelfFrequency { 491, 1149, 104, 140 };
inline constexpr DesignRect highShelfSwitch { 518, 1103, 160, 38 };
inline constexpr DesignRect highShelfGain { 596, 1137, 109, 159 };
inline constexpr DesignRect bypass { 8, 7, 45, 38 };
inline constexpr DesignRect polarity { 88, 335, 56, 56 };
inline constexpr DesignRect oversampling { 56, 7, 45, 38 };
// In the title band, each with its legend beside it: the help line covers the panel's bottom rows.
inline constexpr DesignRect hammer { 170, 68, 45, 38 };
inline constexpr DesignRect dualMono { 16, 68, 45, 38 };

// The plates the controls sit on: the left column (low-pass, drive, high-pass),
// the four bands (LB, LMB, HMB, HB) and the bottom row. Every control, its
// drawing and its value label lie within its plate.
inline constexpr DesignRect lowPassPlate { 16, 120, 258, 282 };
inline constexpr DesignRect drivePlate { 16, 406, 258, 374 };
inline constexpr DesignRect highPassPlate { 16, 790, 258, 296 };
inline constexpr DesignRect bandPlates[numBands] = {
    { 280, 798, 448, 288 }, { 280, 558, 448, 236 }, { 280, 338, 448, 216 }, { 280, 120, 448, 214 }
};
inline constexpr DesignRect lowShelfPlate { 16, 1092, 244, 206 };
inline constexpr DesignRect tremorPlate { 264, 1092, 216, 206 };
inline constexpr DesignRect highShelfPlate { 484, 1092, 244, 206 };
inline constexpr DesignRect plates[] = { lowPassPlate,  drivePlate,    highPassPlate, bandPlates[0], bandPlates[1],
                                         bandPlates[2], bandPlates[3], lowShelfPlate, tremorPlate,   highShelfPlate };

// Above the plates: the editor's own buttons and preset bar, then the title.
inline constexpr DesignRect headerBand { 0, 0, designWidth, 54 };
inline constexpr DesignRect titleBand { 0, 54, designWidth, 66 };

// The editor's help line lies over this part of the panel whenever help is on
// (its default), so nothing the user needs may lie there.
inline constexpr DesignRect helpLine { 65, 1296, 670, 76 };

constexpr bool contains (const DesignRect& outer, int x, int y)
{
    return x >= outer.x && y >= outer.y && x < outer.x + outer.w && y < outer.y + outer.h;
}

/** The plate under a rectangle's centre, or nullptr outside every plate. */
constexpr const DesignRect* plateOf (const DesignRect& r)
{
    for (const auto& plate : plates)
        if (contains (plate, r.x + r.w / 2, r.y + r.h / 2))
            return &plate;
    return nullptr;
}
} // namespace t618::gui::PanelLayout
