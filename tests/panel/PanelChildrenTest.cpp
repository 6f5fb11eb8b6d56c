// The panel's children: what they are, in which order they are drawn, what they
// are bound to and where they sit at the reference and the design size.

#include "AudioThreadChange.h"
#include "PluginGUITestSupport.h"
#include "common/TestNames.h"
#include "model/StepTables.h"

#include <set>

using namespace t618;
using namespace t618test;
using t618::gui::IOMeter;
using t618::gui::OpAmpLed;
using t618::gui::PanelSlider;
using t618::gui::SwitchButton;
namespace LAFs = t618::gui::LAFs;

namespace
{
// The values are compared with what kindOf finds from a child's class. Names cannot tell the kinds
// apart: "kMeter" is the readout and two buttons as well.
enum Kind
{
    slider,
    button,
    readout,
    light
};

struct Child
{
    const char* name;
    Kind kind;
    int lookType;   // -1: none of ours
    int x, y, w, h; // design units; -1 for the Dump Info switch, never placed
};

// In drawing order (the first is drawn lowest), at the layout that keeps every
// control, its drawing and its value clear of the others and of the help line.
const Child childTable[] = {
    { "zr_t618_infodump_btn", button, 0, -1, -1, -1, -1 },
    { "zr_t618_mix_sldr", slider, 9, 163, 435, 100, 125 },
    { "zr_t618_lpf_btn", slider, 11, 141, 178, 119, 194 },
    { "zr_t618_lpactv_btn", button, 8, 166, 136, 65, 38 },
    { "zr_t618_eq4act_btn", button, 13, 306, 130, 120, 54 },
    { "zr_t618_eq4gain_sldr", slider, 8, 483, 170, 119, 160 },
    { "zr_t618_eq4freq_sldr", slider, 4, 307, 187, 129, 140 },
    { "zr_t618_eq4stpfreq_sldr", slider, 0, 307, 187, 129, 140 },
    { "zr_t618_hbtype_sldr", slider, 14, 477, 124, 120, 42 },
    { "zr_t618_hbstp_btn", button, 12, 575, 235, 45, 45 },
    { "zr_t618_hbtype_sldr", button, 0, 477, 124, 40, 42 },
    { "zr_t618_hbtype_sldr", button, 0, 517, 124, 40, 42 },
    { "zr_t618_hbtype_sldr", button, 0, 557, 124, 40, 42 },
    { "zr_t618_voicing_sldr", slider, 9, 67, 435, 100, 125 },
    { "zr_t618_eq3act_btn", button, 13, 300, 341, 120, 54 },
    { "zr_t618_eq3gain_sldr", slider, 7, 506, 388, 121, 164 },
    { "zr_t618_eq3freq_sldr", slider, 3, 300, 398, 143, 150 },
    { "zr_t618_eq3stpfreq_sldr", slider, 0, 300, 398, 143, 150 },
    { "zr_t618_mhbtype_sldr", slider, 14, 496, 342, 120, 42 },
    { "zr_t618_mhbstp_btn", button, 12, 598, 452, 45, 45 },
    { "zr_t618_mhbtype_sldr", button, 0, 496, 342, 40, 42 },
    { "zr_t618_mhbtype_sldr", button, 0, 536, 342, 40, 42 },
    { "zr_t618_mhbtype_sldr", button, 0, 576, 342, 40, 42 },
    { "zr_t618_outgain_btn", slider, 13, 67, 580, 100, 120 },
    { "zr_t618_trimout_s", slider, 19, 171, 582, 100, 100 },
    { "kMeter", readout, -1, 82, 724, 170, 48 },
    { "", light, -1, 77, 562, 24, 24 },
    { "kMeter", button, 24, 84, 704, 69, 53 },
    { "kMeter", button, 25, 179, 704, 69, 53 },
    { "zr_t618_eq2act_btn", button, 14, 297, 564, 120, 54 },
    { "zr_t618_eq2gain_sldr", slider, 6, 532, 606, 119, 186 },
    { "zr_t618_eq2freq_sldr", slider, 2, 294, 623, 155, 166 },
    { "zr_t618_eq2stpfreq_sldr", slider, 0, 294, 623, 155, 166 },
    { "zr_t618_lmbtype_sldr", slider, 14, 517, 562, 120, 42 },
    { "zr_t618_lmbstp_btn", button, 12, 625, 683, 45, 45 },
    { "zr_t618_lmbtype_sldr", button, 0, 517, 562, 40, 42 },
    { "zr_t618_lmbtype_sldr", button, 0, 557, 562, 40, 42 },
    { "zr_t618_lmbtype_sldr", button, 0, 597, 562, 40, 42 },
    { "zr_t618_hpactv_btn", button, 9, 101, 810, 65, 38 },
    { "zr_t618_hpf_sldr", slider, 10, 53, 852, 124, 236 },
    { "zr_t618_eq1act_btn", button, 14, 310, 803, 120, 54 },
    { "zr_t618_eq1gain_sldr", slider, 5, 557, 846, 124, 236 },
    { "zr_t618_eq1freq_sldr", slider, 1, 283, 861, 177, 219 },
    { "zr_t618_eq1stpfreq_sldr", slider, 0, 283, 861, 177, 219 },
    { "zr_t618_lbtype_sldr", slider, 14, 538, 802, 120, 42 },
    { "zr_t618_lbstp_btn", button, 12, 655, 931, 45, 45 },
    { "zr_t618_trgain_btn", slider, 12, 271, 1094, 196, 135 },
    { "zr_t618_lbtype_sldr", button, 0, 538, 802, 40, 42 },
    { "zr_t618_lbtype_sldr", button, 0, 578, 802, 40, 42 },
    { "zr_t618_lbtype_sldr", button, 0, 618, 802, 40, 42 },
    { "zr_t618_lsfgain_sldr", slider, 16, 39, 1137, 109, 159 },
    { "zr_t618_lsfreq_sldr", slider, 15, 148, 1149, 105, 140 },
    { "zr_t618_lsactv_btn", button, 10, 68, 1102, 160, 38 },
    { "zr_t618_hsfreq_sldr", slider, 17, 491, 1149, 104, 140 },
    { "zr_t618_lsgain_sldr", slider, 18, 596, 1137, 109, 159 },
    { "zr_t618_hsactv_btn", button, 11, 518, 1103, 160, 38 },
    { "zr_t618_bypass_btn", button, 2, 8, 7, 45, 38 },
    { "zr_t618_pol_btn", button, 3, 88, 335, 56, 56 },
    { "zr_t618_os_btn", button, 4, 56, 7, 45, 38 },
    { "zr_t618_hammeractv_btn", button, 15, 170, 68, 45, 38 },
    { "zr_t618_dualmono_btn", button, 5, 16, 68, 45, 38 },
};
// The tests index the table by a child's place on the panel, so a new child needs its row at
// exactly that place. A row missing or left over stops the build here.
static_assert (std::size (childTable) == gui::PluginGUI::numChildren);

// Sliders and buttons number their looks separately: 12 is the look of one knob and also that of
// the four step switches. A type therefore says something only together with the child's kind. The
// readout and the light have neither look and give -1.
int lookTypeOf (juce::Component& c)
{
    if (auto* s = dynamic_cast<LAFs::SliderLAF*> (&c.getLookAndFeel()))
        return s->getType();
    if (auto* b = dynamic_cast<LAFs::ButtonLAF*> (&c.getLookAndFeel()))
        return b->getType();
    return -1;
}

Kind kindOf (juce::Component& c)
{
    if (dynamic_cast<PanelSlider*> (&c) != nullptr)
        return slider;
    if (dynamic_cast<SwitchButton*> (&c) != nullptr)
        return button;
    if (dynamic_cast<IOMeter*> (&c) != nullptr)
        return readout;
    return dynamic_cast<OpAmpLed*> (&c) != nullptr ? light : Kind (-1);
}

/** The control bound to a parameter: the one child of that name that is no shape zone. */
juce::Component* controlOf (gui::PluginGUI& panel, const juce::String& id)
{
    // A band's shape slider and its three zones share one name, and the zones are told apart by
    // look type 0. The stepped sliders have type 0 as well, so they are not found here and tests
    // reach them through their band.
    for (int i = 0; i < panel.getNumChildComponents(); ++i)
    {
        auto* c = panel.getChildComponent (i);
        if (c->getName() == id && lookTypeOf (*c) != 0)
            return c;
        // The Dump Info switch has type 0 too and would be passed over by the test above, hence
        // its own.
        if (c->getName() == id && id == ids::infoDumpBtn)
            return c;
    }
    // Null is a regular answer: one parameter has no control on the panel, and the tests below
    // rely on hearing so.
    return nullptr;
}
} // namespace

TEST_F (PanelFixture, ChildrenInDrawingOrderWithNamesKindsAndLooks)
{
    // An assertion and not an expectation, since the loop takes a child and a row for every index.
    ASSERT_EQ (panel->getNumChildComponents(), gui::PluginGUI::numChildren);
    for (int z = 0; z < gui::PluginGUI::numChildren; ++z)
    {
        auto& c = *panel->getChildComponent (z);
        const auto& row = childTable[z];
        EXPECT_EQ (c.getName(), row.name) << "child " << z + 1;
        EXPECT_EQ (kindOf (c), row.kind) << row.name << " child " << z + 1;
        // The readout and the light have no look of their own to compare.
        if (row.lookType >= 0)
        {
            EXPECT_EQ (lookTypeOf (c), row.lookType) << row.name << " child " << z + 1;
        }
    }
}

// The sets collect addresses, so a size of one means that a single look object serves the whole
// group.
TEST_F (PanelFixture, ShapeZonesAndDumpInfoShareOneLookAndTheStepSwitchesAnother)
{
    std::set<juce::LookAndFeel*> zoneLooks, stepLooks;
    for (int z = 0; z < gui::PluginGUI::numChildren; ++z)
    {
        auto& c = *panel->getChildComponent (z);
        // The kind is needed beside the type, because the stepped sliders also have type 0. What
        // remains is the twelve shape zones and the Dump Info switch.
        if (childTable[z].lookType == 0 && childTable[z].kind == button)
        {
            zoneLooks.insert (&c.getLookAndFeel());
            // JUCE keeps a component's alpha in eight bits, so 0.5 comes back a little off, by at
            // most half of 1/255.
            EXPECT_NEAR (c.getAlpha(), 0.5f, 0.005f) << "child " << z + 1;
        }
        // Type 12 is a slider look too, which the kind keeps out.
        if (childTable[z].lookType == 12 && childTable[z].kind == button)
            stepLooks.insert (&c.getLookAndFeel());
    }
    EXPECT_EQ (zoneLooks.size(), 1u);
    EXPECT_EQ (stepLooks.size(), 1u);
}

TEST_F (PanelFixture, LayoutAtTheDesignSizeIsTheDesignTable)
{
    // At this size one design unit is one pixel, so the bounds can be compared with the table as
    // they stand.
    panel->setSize (744, 1378);
    for (int z = 0; z < gui::PluginGUI::numChildren; ++z)
    {
        const auto& row = childTable[z];
        // A negative x marks the switch that is not placed, whose bounds stay empty.
        const auto expected = row.x < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (row.x, row.y, row.w, row.h);
        EXPECT_EQ (panel->getChildComponent (z)->getBounds(), expected) << row.name << " child " << z + 1;
    }
}

TEST_F (PanelFixture, LayoutAtTheReferenceSizeHalvesTheDesignTableTruncating)
{
    for (int z = 0; z < gui::PluginGUI::numChildren; ++z)
    {
        const auto& row = childTable[z];
        // Position and size are each halved and cut on their own; the right edge is not halved. A
        // knob at x 141 with width 119 goes to 70 and 59 and so ends at 129, where half of its old
        // edge would be 130.
        const auto expected =
            row.x < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (row.x / 2, row.y / 2, row.w / 2, row.h / 2);
        EXPECT_EQ (panel->getChildComponent (z)->getBounds(), expected) << row.name << " child " << z + 1;
    }
    // Written out as numbers so that the rule is also pinned without the table: 171, 582, 100, 100
    // becomes 85, 291, 50, 50.
    EXPECT_EQ (controlOf (*panel, ids::trimOutS)->getBounds(), juce::Rectangle<int> (85, 291, 50, 50));
    EXPECT_EQ (panel->getOpAmpLight().getBounds(), juce::Rectangle<int> (38, 281, 12, 12));
    EXPECT_EQ (panel->getBand (2).zones[1].getBounds().getWidth(), 20);
    EXPECT_EQ (panel->getBand (2).zones[1].getBounds().getHeight(), 21);
}

TEST_F (PanelFixture, ACollapsedPanelLeavesEveryChildWhereItWas)
{
    const auto before = panel->getBand (0).gain.getBounds();
    // A width of 0 would scale every child to nothing, so the layout has to leave the bounds as
    // they are.
    panel->setSize (0, 689);
    EXPECT_EQ (panel->getBand (0).gain.getBounds(), before);
}

TEST_F (PanelFixture, KnobsTakeTheHitShapeAndDragOfTheirType)
{
    panel->setSize (744, 1378);
    // The radius counts for circles alone; the other shapes carry 0 and it is not compared. The
    // drag length is given in heights of the knob itself, so it grows with the panel.
    struct Case
    {
        const juce::String& id;
        int shape;
        float radius;
        int dragHeights;
    };
    const Case cases[] = {
        { ids::eq1FreqSldr, PanelSlider::circle, 1.0f, 2 },   { ids::eq1StpFreqSldr, PanelSlider::circle, 1.0f, 2 },
        { ids::eq1GainSldr, PanelSlider::curve, 0.0f, 1 },    { ids::mixSldr, PanelSlider::circle, 0.8f, 3 },
        { ids::outGainSldr, PanelSlider::circle, 0.8f, 3 },   { ids::trimOutS, PanelSlider::circle, 0.6f, 3 },
        { ids::hpfSldr, PanelSlider::curve, 0.0f, 1 },        { ids::trGainSldr, PanelSlider::curve, 0.0f, 1 },
        { ids::lsFreqSldr, PanelSlider::circle, 1.0f, 2 },    { ids::lsfGainSldr, PanelSlider::wholeRect, 0.0f, 1 },
        { ids::lbTypeSldr, PanelSlider::wholeRect, 0.0f, 1 },
    };
    for (const auto& c : cases)
    {
        // The stepped slider is taken from its band because controlOf passes over look type 0. The
        // cast gives both branches one pointer type.
        auto* s = dynamic_cast<PanelSlider*> (
            c.id == ids::eq1StpFreqSldr ? (juce::Component*) &panel->getBand (0).stepped : controlOf (*panel, c.id));
        ASSERT_NE (s, nullptr) << c.id;
        EXPECT_EQ (s->hitShape, c.shape) << c.id;
        if (c.shape == PanelSlider::circle)
        {
            EXPECT_FLOAT_EQ (s->circleRadius, c.radius) << c.id;
        }
        // For the first band's frequency knob, 219 high at this size, two heights make a drag of
        // 438 pixels; for the mix knob three heights of 125 make 375.
        EXPECT_EQ (s->getMouseDragSensitivity(), c.dragHeights * s->getHeight()) << c.id;
    }
    // Three knobs share the curve hit shape, and the index tells which curve each one uses.
    EXPECT_EQ (panel->getBand (0).gain.curveIndex, 1);
    EXPECT_EQ (dynamic_cast<PanelSlider*> (controlOf (*panel, ids::hpfSldr))->curveIndex, 0);
    EXPECT_EQ (dynamic_cast<PanelSlider*> (controlOf (*panel, ids::trGainSldr))->curveIndex, 2);
    EXPECT_EQ (panel->getBand (0).gain.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (panel->getBand (0).frequency.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
}

TEST_F (PanelFixture, BandSwitchesTakeClicksOnlyOnTheirLight)
{
    panel->setSize (744, 1378);
    for (int b = 0; b < gui::PluginGUI::numBands; ++b)
    {
        auto& s = panel->getBand (b).onSwitch;
        const int w = s.getWidth(), h = s.getHeight();
        // The two middle bands accept clicks further to the right than the outer ones. On a switch
        // of 120 by 54 the rejected points are x 10, y 10, and x 97 for the outer bands or x 113
        // for the middle ones.
        const float right = (b == 1 || b == 2) ? 0.93f : 0.8f;
        EXPECT_FALSE (s.hitTest ((int) (0.09f * (float) w), h / 2)) << "left tenth, band " << b;
        EXPECT_FALSE (s.hitTest (w / 2, (int) (0.19f * (float) h))) << "top fifth, band " << b;
        EXPECT_TRUE (s.hitTest (w / 2, h / 2)) << "band " << b;
        EXPECT_FALSE (s.hitTest ((int) std::ceil (right * (float) w) + 1, h / 2)) << "band " << b;
    }
}

TEST_F (PanelFixture, EveryParameterMovesItsControlAndEveryControlItsParameter)
{
    // Counts the pairs that were really exercised, so that a parameter skipped by mistake shows in
    // the comparison at the end.
    int attached = 0;
    for (const auto& spec : parameterTable())
    {
        const auto& id = *spec.id;
        auto* control = controlOf (*panel, id);
        if (id == ids::hpfPosBtn)
        {
            EXPECT_EQ (control, nullptr) << "the high-pass position switch is not on the panel";
            continue;
        }
        ASSERT_NE (control, nullptr) << id;
        ++attached;
        if (auto* b = dynamic_cast<juce::Button*> (control))
        {
            const bool before = b->getToggleState();
            // First the parameter moves the button, then the button moves the parameter back. Each
            // step is a real change of state, as setting a value that is already there would
            // notify nobody.
            setPlain (id, before ? 0.0f : 1.0f);
            EXPECT_NE (b->getToggleState(), before) << id;
            // The synchronous notification runs the listeners within the call, so the parameter
            // can be read on the next line.
            b->setToggleState (before, juce::sendNotificationSync);
            EXPECT_EQ (plain (id) > 0.5f, before) << id;
        }
        else if (auto* s = dynamic_cast<juce::Slider*> (control))
        {
            // Three quarters up the range stays clear of the minimum even after snapping to an
            // interval, which makes the return to the minimum below a real change.
            setPlain (id, spec.min + (spec.max - spec.min) * 0.75f);
            EXPECT_GT (plain (id), spec.min) << id;
            // The slider is compared with the parameter's own value and not with the one asked
            // for, since snapping may have moved it.
            EXPECT_NEAR (s->getValue(), plain (id), 1e-3) << id;
            s->setValue (spec.min, juce::sendNotificationSync);
            EXPECT_NEAR (plain (id), spec.min, 1e-4) << id;
        }
    }
    EXPECT_EQ (attached, gui::PluginGUI::numAttachments);
}

// The panel: every bound control shows the host's automation at the next frame (the
// panel's timers pick it up too, off screen).
TEST_F (PanelFixture, TheHostsAutomationReachesEveryControlAtTheNextTick)
{
    int bound = 0;
    for (const auto& spec : parameterTable())
    {
        const auto& id = *spec.id;
        auto* control = controlOf (*panel, id);
        // A parameter without a control is passed over quietly; the count after the loop makes
        // sure that this hides no missing control.
        if (control == nullptr)
            continue;
        ++bound;
        auto& p = parameter (id);
        auto* b = dynamic_cast<juce::Button*> (control);
        auto* s = dynamic_cast<juce::Slider*> (control);
        ASSERT_TRUE (b != nullptr || s != nullptr) << id;
        // The target lies well away from the present value: a button is turned over, and a slider
        // goes to 0.9 from the lower half or to 0.1 from the upper, at least 0.4 of the range.
        const float target = b != nullptr ? (b->getToggleState() ? 0.0f : 1.0f) : (p.getValue() < 0.5f ? 0.9f : 0.1f);
        const float before = b != nullptr ? (float) b->getToggleState() : (float) s->getValue();
        AudioThreadChange change (p, target);
        // The control must still show its old value here. It is the tick that brings the change to
        // it.
        EXPECT_EQ (b != nullptr ? (float) b->getToggleState() : (float) s->getValue(), before) << id;
        panel->tick();
        if (b != nullptr)
            EXPECT_EQ (b->getToggleState(), target >= 0.5f) << id;
        else
        {
            // Within half a step of the range's interval.
            const auto& range = p.getNormalisableRange();
            // The slider rests on the nearest multiple of its interval, so it may miss the target
            // by half a step, taken here as a share of the range: an interval of 1 over a range of
            // 2 would give 0.25.
            const float halfStep = 0.5f * range.interval / (range.end - range.start);
            EXPECT_NEAR (p.convertTo0to1 ((float) s->getValue()), target, halfStep + 0.05f) << id;
        }
    }
    EXPECT_EQ (bound, gui::PluginGUI::numAttachments);
}

TEST_F (PanelFixture, StepSlidersCountTheirBandsStepsAndReturnToZero)
{
    // Indexes of the last step, not counts: the bands have 14, 14, 10 and 9 steps, numbered from
    // 0.
    const int lastStep[] = { 13, 13, 9, 8 };
    for (int b = 0; b < gui::PluginGUI::numBands; ++b)
    {
        auto& s = panel->getBand (b).stepped;
        EXPECT_EQ (s.getMinimum(), 0.0);
        EXPECT_EQ (s.getMaximum(), lastStep[b]);
        EXPECT_EQ (s.getInterval(), 1.0);
        EXPECT_TRUE (s.isDoubleClickReturnEnabled());
        EXPECT_EQ (s.getDoubleClickReturnValue(), 0.0);
    }
}

//==============================================================================
struct InitialStepCase
{
    int band;
    float frequency;
    int index;
};

void PrintTo (const InitialStepCase& c, std::ostream* os)
{
    *os << "band " << c.band << " at " << c.frequency << " Hz";
}

struct InitialStep : ::testing::TestWithParam<InitialStepCase>
{
};

TEST_P (InitialStep, TheSteppedSliderStartsOnTheNearestStep)
{
    const auto c = GetParam();
    FakePanelSource instance;
    auto& p = *instance.getValueTreeState().getParameter (*parameterSpec (param::bandFreq (c.band)).id);
    // The host's side of a parameter takes values from 0 to 1, so the frequency is converted
    // first. It is set before the panel is built, because the test is about what the constructor
    // makes of it.
    p.setValueNotifyingHost (p.convertTo0to1 (c.frequency));
    gui::PluginGUI panel (instance);
    EXPECT_EQ (panel.getBand (c.band).stepped.getValue(), c.index);
}

// Several cases lie close to the point where the choice changes: in band 0, 90 Hz gives step 6 and
// 95 Hz step 7; in band 1, 245 Hz gives 7 and 246 Hz gives 8. The others reach the first step of
// band 0 and the last steps of bands 0, 2 and 3.
INSTANTIATE_TEST_SUITE_P (Bands, InitialStep,
                          ::testing::Values (InitialStepCase { 0, 95.0f, 7 }, InitialStepCase { 0, 90.0f, 6 },
                                             InitialStepCase { 0, 89.9f, 6 }, InitialStepCase { 0, 25.0f, 0 },
                                             InitialStepCase { 0, 420.0f, 13 }, InitialStepCase { 1, 245.0f, 7 },
                                             InitialStepCase { 1, 246.0f, 8 }, InitialStepCase { 2, 11500.0f, 9 },
                                             InitialStepCase { 3, 18500.0f, 8 }),
                          t618test::PrintedName());

//==============================================================================
struct MeterModeCase
{
    const char* stored; // nullptr: no entry
    bool peak;
};

void PrintTo (const MeterModeCase& c, std::ostream* os)
{
    *os << (c.stored == nullptr ? "no entry" : juce::String ("stored ") + c.stored);
}

struct MeterModeAtStart : ::testing::TestWithParam<MeterModeCase>
{
};

// Anything but a stored "2" starts the meter in RMS mode, a missing entry included.
TEST_P (MeterModeAtStart, OnlyTwoMeansPeak)
{
    const auto c = GetParam();
    FakePanelSource instance;
    // The entry has to be there before the panel is built, since the mode is checked straight
    // after construction.
    if (c.stored != nullptr)
        instance.getWindow().getSessionWindowState().setEntry (ids::ioMeterModeBtn, juce::String (c.stored));
    gui::PluginGUI panel (instance);
    // Each side has its own button, but there is one mode, so both must show the same state.
    EXPECT_EQ (panel.getMeterButton (false).getToggleState(), c.peak);
    EXPECT_EQ (panel.getMeterButton (true).getToggleState(), c.peak);
    EXPECT_EQ (panel.getMeter().mode, c.peak ? IOMeter::peakMode : IOMeter::rmsMode);
    // Writing the mode back would mark the window's state as changed merely because a panel was
    // opened.
    EXPECT_FALSE (instance.window.isStateChangePending()) << "nothing is written back at construction";
}

INSTANTIATE_TEST_SUITE_P (Entries, MeterModeAtStart,
                          ::testing::Values (MeterModeCase { "2", true }, MeterModeCase { "1", false },
                                             MeterModeCase { "-1", false }, MeterModeCase { nullptr, false }),
                          t618test::PrintedName());

TEST_F (PanelFixture, TheDumpInfoSwitchHasNoSizeAndDrawsNothing)
{
    auto& dump = panel->getInfoDumpButton();
    // A component without an area is neither painted nor hit, though it stays a child and keeps
    // its binding.
    EXPECT_TRUE (dump.getBounds().isEmpty());
    EXPECT_EQ (panel->getComponentAt (0, 0) == &dump, false);
}

TEST (PanelOverlays, TheBoxesAreMeasuredOncePerProcessAndSharedByEveryPanel)
{
    FakePanelSource instance;
    // Earlier tests of the same process may have built panels already: the count says it all.
    gui::PluginGUI first (instance);
    // The count belongs to the process and not to a panel, so it is 1 here whether this panel or
    // an earlier test's caused the measurement.
    ASSERT_EQ (gui::BandOverlays::boxMeasurements(), 1);
    // A copy, so that the comparison after the second panel would notice boxes changed in between.
    const auto boxes = gui::BandOverlays::boxes();
    gui::PluginGUI second (instance);
    EXPECT_EQ (gui::BandOverlays::boxMeasurements(), 1);
    EXPECT_EQ (gui::BandOverlays::boxes(), boxes);
    for (int b = 0; b < gui::PluginGUI::numBands; ++b)
    {
        const auto& image = gui::BandOverlays::images()[(size_t) b];
        EXPECT_FALSE (boxes[(size_t) b].isEmpty()) << "band " << b;
        // Measures the band's own image afresh, which also proves that boxes and images are in the
        // same band order.
        EXPECT_EQ (boxes[(size_t) b], gui::BandOverlays::visibleBox (image)) << "band " << b;
    }
}

TEST (PanelOverlays, VisibleBoxOfSmallImages)
{
    juce::Image clear (juce::Image::ARGB, 8, 6, true);
    EXPECT_EQ (gui::BandOverlays::visibleBox (clear), juce::Rectangle<int>());
    // An image without pixel data has to give an empty box as well.
    EXPECT_EQ (gui::BandOverlays::visibleBox (juce::Image()), juce::Rectangle<int>());
    // The faintest alpha there is, 1 of 255, already counts as visible, and the colour being black
    // does not matter.
    clear.setPixelAt (2, 1, juce::Colour (0x01000000));
    clear.setPixelAt (6, 4, juce::Colours::red);
    // Both corner pixels belong to the box: x from 2 to 6 makes a width of 5, y from 1 to 4 a
    // height of 4.
    EXPECT_EQ (gui::BandOverlays::visibleBox (clear), juce::Rectangle<int> (2, 1, 5, 4));
}

TEST (PanelRows, EveryRowHasItsOwnPlaceInThePaintOrder)
{
    // A set drops duplicates. If its size equals the number of rows and it runs from 1 to that
    // number, each place is taken exactly once with no gap.
    std::set<int> orders;
    for (const auto& row : gui::PanelControls::rows())
        orders.insert (row.paintOrder);
    // Asserted first, because the two lines below read the ends of the set and it must not be
    // empty.
    ASSERT_EQ ((int) orders.size(), gui::PanelControls::numRows);
    EXPECT_EQ (*orders.begin(), 1);
    EXPECT_EQ (*orders.rbegin(), gui::PanelControls::numRows);
}
