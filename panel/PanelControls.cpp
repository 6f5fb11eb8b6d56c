/*
 * A single constant table describes the panel's child controls, and a lookup turns one of its rows
 * into the parameter that the row's control edits. A row ties a pointer to an id to a kind, a
 * look, a rectangle and a paint order. Position in the table is build order and is independent of
 * paint order, so moving a row doesn't restack it. Several rows may share an id or a rectangle: a
 * band's shape zones carry the id of its shape slider, and its stepped slider has the rectangle of
 * its frequency knob.
 */
#include "panel/PanelControls.h"

namespace t618::gui::PanelControls
{
namespace
{
namespace PL = PanelLayout;
using K = Kind;
using S = SliderLook::Type;
using B = ButtonLook::Type;
// Indices into PanelLayout::bands, lowest band first. The table below lists the bands from the
// highest down, so a row's place says nothing about its band index.
constexpr int lb = 0, lmb = 1, hmb = 2, hb = 3;
} // namespace

const std::array<Row, numRows>& rows()
{
    // Built once, on the first call, and shared by all callers. It stores the addresses of the
    // ids, so those strings must outlive it. numRows has to match the list: an extra row doesn't
    // compile, but a missing one leaves a zeroed row at the end, which reads as a slider with a
    // null id. Paint orders run from 1 to 61 without a repeat. The readout has 26 and its two
    // switches 28 and 29, because their rectangles overlap it and would otherwise be drawn under
    // it. The top band's zones start at x 477, 517 and 557, each 40 wide, which together fill its
    // 120-wide selector.
    static const std::array<Row, numRows> table { {
        { &ids::mixSldr, K::slider, S::drive, PL::mix, 2 },
        { &ids::lpActvBtn, K::button, B::lowPassSwitch, PL::lowPassSwitch, 4 },
        { &ids::lpfSldr, K::slider, S::lowPass, PL::lowPass, 3 },

        { &ids::eq4ActBtn, K::button, B::highBandSwitch, PL::bands[hb].onSwitch, 5 },
        { &ids::eq4GainSldr, K::slider, S::hbGain, PL::bands[hb].gain, 6 },
        { &ids::eq4FreqSldr, K::slider, S::hbFrequency, PL::bands[hb].frequency, 7 },
        { &ids::eq4StpFreqSldr, K::steppedSlider, S::steppedFrequency, PL::bands[hb].frequency, 8 },
        { &ids::hbTypeSldr, K::slider, S::bandShape, PL::bands[hb].shape, 9 },
        { &ids::hbStpBtn, K::button, B::stepSwitch, PL::bands[hb].stepSwitch, 10 },
        { &ids::hbTypeSldr, K::shapeZone, B::invisible, shapeZone (hb, 0), 11 },
        { &ids::hbTypeSldr, K::shapeZone, B::invisible, shapeZone (hb, 1), 12 },
        { &ids::hbTypeSldr, K::shapeZone, B::invisible, shapeZone (hb, 2), 13 },

        { &ids::voicingSldr, K::slider, S::drive, PL::voicing, 14 },

        { &ids::eq3ActBtn, K::button, B::highBandSwitch, PL::bands[hmb].onSwitch, 15 },
        { &ids::eq3GainSldr, K::slider, S::hmbGain, PL::bands[hmb].gain, 16 },
        { &ids::eq3FreqSldr, K::slider, S::hmbFrequency, PL::bands[hmb].frequency, 17 },
        { &ids::eq3StpFreqSldr, K::steppedSlider, S::steppedFrequency, PL::bands[hmb].frequency, 18 },
        { &ids::mhbTypeSldr, K::slider, S::bandShape, PL::bands[hmb].shape, 19 },
        { &ids::mhbStpBtn, K::button, B::stepSwitch, PL::bands[hmb].stepSwitch, 20 },
        { &ids::mhbTypeSldr, K::shapeZone, B::invisible, shapeZone (hmb, 0), 21 },
        { &ids::mhbTypeSldr, K::shapeZone, B::invisible, shapeZone (hmb, 1), 22 },
        { &ids::mhbTypeSldr, K::shapeZone, B::invisible, shapeZone (hmb, 2), 23 },

        { &ids::outGainSldr, K::slider, S::outputGain, PL::outputGain, 24 },
        { &ids::trimOutS, K::slider, S::trim, PL::trim, 25 },
        { &meterName, K::meterButton, B::meterIn, PL::meterIn, 28 },
        { &meterName, K::meterButton, B::meterOut, PL::meterOut, 29 },
        { &meterName, K::readout, noLook, PL::levelReadout, 26 },
        { nullptr, K::light, noLook, PL::opAmpLight, 27 },

        { &ids::eq2ActBtn, K::button, B::lowBandSwitch, PL::bands[lmb].onSwitch, 30 },
        { &ids::eq2GainSldr, K::slider, S::lmbGain, PL::bands[lmb].gain, 31 },
        { &ids::eq2FreqSldr, K::slider, S::lmbFrequency, PL::bands[lmb].frequency, 32 },
        { &ids::eq2StpFreqSldr, K::steppedSlider, S::steppedFrequency, PL::bands[lmb].frequency, 33 },
        { &ids::lmbTypeSldr, K::slider, S::bandShape, PL::bands[lmb].shape, 34 },
        { &ids::lmbStpBtn, K::button, B::stepSwitch, PL::bands[lmb].stepSwitch, 35 },
        { &ids::lmbTypeSldr, K::shapeZone, B::invisible, shapeZone (lmb, 0), 36 },
        { &ids::lmbTypeSldr, K::shapeZone, B::invisible, shapeZone (lmb, 1), 37 },
        { &ids::lmbTypeSldr, K::shapeZone, B::invisible, shapeZone (lmb, 2), 38 },

        { &ids::hpActvBtn, K::button, B::highPassSwitch, PL::highPassSwitch, 39 },
        { &ids::hpfSldr, K::slider, S::highPass, PL::highPass, 40 },

        { &ids::eq1ActBtn, K::button, B::lowBandSwitch, PL::bands[lb].onSwitch, 41 },
        { &ids::eq1GainSldr, K::slider, S::lbGain, PL::bands[lb].gain, 42 },
        { &ids::eq1FreqSldr, K::slider, S::lbFrequency, PL::bands[lb].frequency, 43 },
        { &ids::eq1StpFreqSldr, K::steppedSlider, S::steppedFrequency, PL::bands[lb].frequency, 44 },
        { &ids::lbTypeSldr, K::slider, S::bandShape, PL::bands[lb].shape, 45 },
        { &ids::lbStpBtn, K::button, B::stepSwitch, PL::bands[lb].stepSwitch, 46 },
        { &ids::trGainSldr, K::slider, S::tremorGain, PL::tremorGain, 47 },
        { &ids::lbTypeSldr, K::shapeZone, B::invisible, shapeZone (lb, 0), 48 },
        { &ids::lbTypeSldr, K::shapeZone, B::invisible, shapeZone (lb, 1), 49 },
        { &ids::lbTypeSldr, K::shapeZone, B::invisible, shapeZone (lb, 2), 50 },

        { &ids::lsActvBtn, K::button, B::lowShelfSwitch, PL::lowShelfSwitch, 53 },
        { &ids::lsfGainSldr, K::slider, S::lowShelfGain, PL::lowShelfGain, 51 },
        { &ids::lsFreqSldr, K::slider, S::lowShelfFrequency, PL::lowShelfFrequency, 52 },
        { &ids::hsFreqSldr, K::slider, S::highShelfFrequency, PL::highShelfFrequency, 54 },
        { &ids::hsActvBtn, K::button, B::highShelfSwitch, PL::highShelfSwitch, 56 },
        { &ids::hsGainSldr, K::slider, S::highShelfGain, PL::highShelfGain, 55 },

        { &ids::bypassBtn, K::button, B::bypass, PL::bypass, 57 },
        { &ids::polBtn, K::button, B::polarity, PL::polarity, 58 },
        { &ids::osBtn, K::button, B::oversampling, PL::oversampling, 59 },
        { &ids::hammerActvBtn, K::button, B::hammer, PL::hammer, 60 },
        { &ids::dualMonoBtn, K::button, B::dualMono, PL::dualMono, 61 },
        { &ids::infoDumpBtn, K::hiddenButton, B::invisible, {}, 1 },
    } };
    return table;
}

// Meant for rows whose kind passes isBound. A shape zone's id would also be found, since it is the
// shape slider's, although the zone itself isn't bound. The meter rows and the light name no
// parameter.
param::Index boundParameter (const Row& row) noexcept
{
    const auto& table = parameterTable();
    // The position found is returned as the enum value, so the parameter table must stay in the
    // order of param::Index.
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].id == row.id)
            return (param::Index) i;
    // The assertion stops debug builds only; in a release build the caller receives infoDump for
    // an unmatched row.
    jassertfalse; // a bound row is named after a parameter of the table
    return param::infoDump;
}
} // namespace t618::gui::PanelControls
