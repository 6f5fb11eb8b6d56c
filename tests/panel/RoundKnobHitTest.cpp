// Round knobs take a press where they are drawn: the whole drawn knob lies in
// the knob's click area, so a press on its drawn centre turns it.

#include "PluginGUITestSupport.h"

using namespace t618;
using namespace t618test;

namespace
{
// Pointers to the ids rather than copies, so building this table reads no string. The tests are
// parameterised by index into it.
const juce::String* const roundKnobs[] = { &ids::eq1FreqSldr, &ids::eq2FreqSldr, &ids::eq3FreqSldr, &ids::eq4FreqSldr,
                                           &ids::mixSldr,     &ids::voicingSldr, &ids::outGainSldr, &ids::trimOutS,
                                           &ids::lsFreqSldr,  &ids::hsFreqSldr };

/** The drawn knob of a slider: its opaque pixels, in the slider's coordinates. */
std::vector<juce::Point<int>> drawnPixels (gui::PanelSlider& knob)
{
    // Pixels of half opacity or less are left out, so a faint edge or shadow does not count as
    // part of the knob.
    const auto picture = render (knob);
    std::vector<juce::Point<int>> pixels;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (picture.getPixelAt (x, y).getAlpha() > 128)
                pixels.push_back ({ x, y });
    return pixels;
}
} // namespace

struct RoundKnob : PanelFixture, ::testing::WithParamInterface<int>
{
    gui::PanelSlider& knob()
    {
        // Children are walked from the rearmost forward, so if a stepped slider in front shares
        // the knob's name, the one behind it is returned.
        for (int i = 0; i < panel->getNumChildComponents(); ++i)
            if (auto* s = dynamic_cast<gui::PanelSlider*> (panel->getChildComponent (i));
                s != nullptr && s->getName() == *roundKnobs[GetParam()])
                return *s;
        throw std::runtime_error ("no knob");
    }
};

TEST_P (RoundKnob, IsDrawnInsideItsClickArea)
{
    auto& k = knob();
    const auto pixels = drawnPixels (k);
    // Without this an undrawn knob would pass, having no pixel outside its area.
    ASSERT_FALSE (pixels.empty());
    int outside = 0;
    for (const auto& p : pixels)
        outside += k.hitTest (p.x, p.y) ? 0 : 1;
    EXPECT_EQ (outside, 0) << k.getName() << ": " << outside << " of " << pixels.size()
                           << " drawn pixels take no click";
}

TEST_P (RoundKnob, APressOnItsDrawnCentreTurnsIt)
{
    auto& k = knob();
    juce::Rectangle<int> drawn;
    // Grows the bounding box of the drawn pixels from the first one. Its centre can differ from
    // the centre of the slider's bounds.
    for (const auto& p : drawnPixels (k))
        drawn = drawn.isEmpty() ? juce::Rectangle<int> (p.x, p.y, 1, 1) : drawn.getUnion ({ p.x, p.y, 1, 1 });
    const auto centre = k.getPosition() + drawn.getCentre();

    // What the panel hands the press to: the knob, or the stepped slider lying over a band's knob.
    panel->setVisible (true);
    // The search only finds visible components, and it may return a child of a slider, so the loop
    // climbs to the nearest slider.
    auto* hit = panel->getComponentAt (centre);
    while (hit != nullptr && dynamic_cast<juce::Slider*> (hit) == nullptr)
        hit = hit->getParentComponent();
    auto* target = dynamic_cast<juce::Slider*> (hit);
    ASSERT_NE (target, nullptr) << k.getName() << " at " << centre.toString();
    // A different slider is accepted only if it covers exactly the same bounds.
    const bool overlying = target != &k && target->getBounds() == k.getBounds();
    EXPECT_TRUE (target == &k || overlying) << k.getName() << " gets " << target->getName();

    const double before = k.getValue();
    const auto local = (centre - target->getPosition()).toFloat();
    target->mouseDown (mouseEventAt (*target, local));
    // Drags 40 pixels up from the press; the position and time of the press go in as well, with
    // the flag saying that the mouse has moved.
    target->mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local.translated (0, -40),
                                         leftButton, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, target, target,
                                         juce::Time::getCurrentTime(), local, juce::Time::getCurrentTime(), 1, true));
    target->mouseUp (mouseEventAt (*target, local.translated (0, -40)));
    pumpMessages (20);
    // The knob's own value is compared even when an overlying slider took the press, so that
    // slider's change must have reached the knob by the end of the pumping.
    EXPECT_NE (k.getValue(), before) << k.getName();
}

INSTANTIATE_TEST_SUITE_P (Knobs, RoundKnob, ::testing::Range (0, (int) std::size (roundKnobs)),
                          [] (const ::testing::TestParamInfo<int>& knob)
                          {
                              // Test names should hold only letters and digits and must not be
                              // empty, so the prefix and underscores go. An id without the prefix
                              // would give an empty name.
                              return roundKnobs[knob.param]
                                  ->fromFirstOccurrenceOf ("zr_t618_", false, false)
                                  .removeCharacters ("_")
                                  .toStdString();
                          });
