/*
 * Builds the table of knobs whose scales are engraved on the panel background: four band
 * frequencies, then voicing, mix, output, trim and the two shelf frequencies. An entry joins a
 * layout rectangle with a filmstrip frame, a tick count and labelled positions from 0 to 1.
 * Frequency labels get their positions through the skewed parameter range, while the other scales
 * state theirs directly. The list is built afresh at every call and shares no state.
 */
#include "tools/artwork/RotaryControls.h"

#include "model/ParameterRange.h"

namespace t618::artwork
{
namespace
{
using Layout = gui::PanelLayout::DesignRect;
namespace PL = gui::PanelLayout;

/** Marks at frequencies of a skewed range, labelled as given. */
std::vector<RotaryControl::Mark> frequencyMarks (float min, float max, float skew,
                                                 std::initializer_list<std::pair<float, const char*>> at)
{
    std::vector<RotaryControl::Mark> marks;
    // The limits and skew must match the range the knob really turns through, or the labels part
    // from the pointer. Labels are plain ASCII, as juce::String expects of a char pointer.
    for (const auto& [hz, text] : at)
        marks.push_back ({ ParameterRange::to0to1 (min, max, skew, false, hz), text });
    return marks;
}

RotaryControl bandKnob (const Layout& rect, int frameHeight, std::vector<RotaryControl::Mark> marks)
{
    // The frame is as wide as the control, so the scale is 1: a width of 100 gives a radius of 29.
    // The frame height cancels out of the centre, which lies 0.4 of the rectangle's height down.
    return { "FREQ", rect, bandKnobFrame (rect.w, frameHeight), 0.8f, 21, std::move (marks) };
}
} // namespace

std::vector<RotaryControl> rotaryControls()
{
    std::vector<RotaryControl> list;
    list.push_back (bandKnob (PL::bands[0].frequency, 178,
                              frequencyMarks (20.0f, 420.0f, 0.4f,
                                              { { 20.0f, "20" },
                                                { 40.0f, "40" },
                                                { 80.0f, "80" },
                                                { 150.0f, "150" },
                                                { 250.0f, "250" },
                                                { 420.0f, "420" } })));
    list.push_back (bandKnob (
        PL::bands[1].frequency, 156,
        frequencyMarks (
            70.0f, 1000.0f, 0.5f,
            { { 70.0f, "70" }, { 150.0f, "150" }, { 300.0f, "300" }, { 500.0f, "500" }, { 1000.0f, "1K" } })));
    list.push_back (bandKnob (
        PL::bands[2].frequency, 142,
        frequencyMarks (
            800.0f, 11500.0f, 0.65f,
            { { 800.0f, ".8K" }, { 2000.0f, "2K" }, { 4000.0f, "4K" }, { 7000.0f, "7K" }, { 11500.0f, "11.5" } })));
    list.push_back (bandKnob (
        PL::bands[3].frequency, 129,
        frequencyMarks (2500.0f, 18500.0f, 0.7f,
                        { { 2500.0f, "2.5K" }, { 6000.0f, "6K" }, { 10000.0f, "10K" }, { 18500.0f, "18K" } })));

    // This frame has a fixed width of 100, so the knob scales with its control: a width of 80
    // gives a radius of 19.2.
    list.push_back (
        { "VOICING", PL::voicing, driveKnobFrame, 0.8f, 11, { { 0.0f, "-" }, { 0.5f, "0" }, { 1.0f, "+" } } });
    list.push_back ({ "MIX", PL::mix, driveKnobFrame, 0.8f, 11, { { 0.0f, "WET" }, { 0.5f, "50" }, { 1.0f, "DRY" } } });
    // Thirteen ticks spread evenly part -12 to +12 into twelve steps of 2.
    list.push_back (
        { "OUTPUT", PL::outputGain, driveKnobFrame, 0.8f, 13, { { 0.0f, "-12" }, { 0.5f, "0" }, { 1.0f, "+12" } } });
    list.push_back ({ "TRIM", PL::trim, trimKnobFrame, 0.5f, 9, {} });
    list.push_back ({ "FREQ", PL::lowShelfFrequency, shelfKnobFrame (PL::lowShelfFrequency.w), 0.75f, 15,
                      frequencyMarks (20.0f, 5000.0f, 0.6f,
                                      { { 20.0f, "20" }, { 200.0f, "200" }, { 1000.0f, "1K" }, { 5000.0f, "5K" } }) });
    list.push_back (
        { "FREQ", PL::highShelfFrequency, shelfKnobFrame (PL::highShelfFrequency.w), 0.75f, 15,
          frequencyMarks (60.0f, 18000.0f, 1.0f,
                          { { 60.0f, "60" }, { 6000.0f, "6K" }, { 12000.0f, "12K" }, { 18000.0f, "18K" } }) });
    return list;
}
} // namespace t618::artwork
