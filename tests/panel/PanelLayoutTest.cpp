// Where things land on the panel: every control and its value label inside
// its plate and clear of what is drawn over it, and nothing the user needs
// under the editor's help line.

#include "PluginGUITestSupport.h"
#include "core/GlobalGuiSettings.h"

#include <set>

using namespace t618;
using namespace t618test;
namespace PL = gui::PanelLayout;
namespace PC = gui::PanelControls;

namespace
{
// Copies the numbers without scaling, so the result is in panel pixels only while the panel has
// its design size.
juce::Rectangle<int> rectOf (const PL::DesignRect& r)
{
    return { r.x, r.y, r.w, r.h };
}

/** What a control sits on: its plate, or the header or title band above the plates. */
juce::Rectangle<int> groundOf (const PC::Row& row)
{
    if (const auto* plate = PL::plateOf (row.rect))
        return rectOf (*plate);
    // With no plate under the row, its centre picks the band: a control that straddles both
    // belongs to the header if its centre is there. Any other row gets the title band, even one
    // that lies in neither.
    return rectOf (rectOf (PL::headerBand).contains (rectOf (row.rect).getCentre()) ? PL::headerBand : PL::titleBand);
}

/** Whether a row's control draws anything (the stepped sliders, the shape zones and the hidden switch do not). */
bool draws (const PC::Row& row)
{
    // A kind not named here counts as drawing, so a newly added kind is checked until it is
    // excluded.
    return row.kind != PC::Kind::steppedSlider && row.kind != PC::Kind::shapeZone && row.kind != PC::Kind::hiddenButton;
}

const char* kindName (PC::Kind kind)
{
    switch (kind)
    {
        case PC::Kind::slider: return "slider";
        case PC::Kind::button: return "switch";
        case PC::Kind::meterButton: return "meter switch";
        case PC::Kind::readout: return "readout";
        case PC::Kind::light: return "light";
        // Named one by one, with no default, so that a compiler's switch warnings can point out a
        // kind added later.
        case PC::Kind::steppedSlider:
        case PC::Kind::shapeZone:
        case PC::Kind::hiddenButton: break;
    }
    return "control";
}
} // namespace

// Keeps the panel at the size where a row's rectangle and its child's bounds can be compared
// directly, and maps each matched child to its row. A child without a matching row is not in the
// map, and the tests pass over it.
struct PanelAtDesignSize : PanelFixture
{
    PanelAtDesignSize()
    {
        // Has to come before the matching below, which asks for exactly equal bounds.
        panel->setSize (PL::designWidth, PL::designHeight);
        // Both bounds and name must agree. Rows without an id all stand for an empty name, so only
        // the bounds tell them apart. If two rows match one child, the later one wins.
        for (int i = 0; i < panel->getNumChildComponents(); ++i)
            for (const auto& row : PC::rows())
                if (rectOf (row.rect) == panel->getChildComponent (i)->getBounds()
                    && panel->getChildComponent (i)->getName() == (row.id != nullptr ? *row.id : juce::String()))
                    rowOf[panel->getChildComponent (i)] = &row;
    }
    // The setting is global and outlives the panel. Resetting it here also covers a test that a
    // failed ASSERT ends early.
    ~PanelAtDesignSize() override { core::globalGuiSettings().labelsOn.store (false); }

    /** The panel pixels a child draws on, over a few of its states. */
    std::vector<juce::Point<int>> drawnPixels (juce::Component& c)
    {
        std::vector<juce::Point<int>> pixels;
        const auto collect = [&]
        {
            const auto picture = render (c);
            for (int y = 0; y < picture.getHeight(); ++y)
                for (int x = 0; x < picture.getWidth(); ++x)
                    if (picture.getPixelAt (x, y).getAlpha() > 64)
                        pixels.push_back (c.getPosition() + juce::Point<int> (x, y));
        };
        if (auto* s = dynamic_cast<juce::Slider*> (&c))
        {
            const double before = s->getValue();
            for (const double p : { 0.0, 0.5, 1.0 })
            {
                // The position goes through the slider's own range and skew: on an unskewed range
                // of -12 to 12, 0.5 gives 0. Listeners are not told of this value or of the
                // restored one.
                s->setValue (s->proportionOfLengthToValue (p), juce::dontSendNotification);
                collect();
            }
            s->setValue (before, juce::dontSendNotification);
        }
        else if (auto* b = dynamic_cast<juce::Button*> (&c))
        {
            const bool before = b->getToggleState();
            for (const bool on : { false, true })
            {
                b->setToggleState (on, juce::dontSendNotification);
                collect();
            }
            b->setToggleState (before, juce::dontSendNotification);
        }
        else
            collect();
        // A pixel drawn in several states is listed once for each of them.
        return pixels;
    }

    // The pointers lead into what PC::rows() returns, so that must be storage that outlives the
    // fixture, not a temporary.
    std::map<juce::Component*, const PC::Row*> rowOf;
};

TEST_F (PanelAtDesignSize, NothingLiesUnderTheHelpLine)
{
    for (const auto& [c, row] : rowOf)
    {
        if (! draws (*row))
            continue;
        // Takes the whole bounds rather than the drawn pixels, so even a control's transparent
        // margin has to stay clear of the help line.
        EXPECT_FALSE (c->getBounds().intersects (rectOf (PL::helpLine)))
            << c->getName() << " " << kindName (row->kind) << " at " << c->getBounds().toString();
    }
}

TEST_F (PanelAtDesignSize, EveryControlIsDrawnInsideItsPlate)
{
    for (const auto& [c, row] : rowOf)
    {
        if (! draws (*row))
            continue;
        const auto ground = groundOf (*row);
        int outside = 0;
        juce::Rectangle<int> stray;
        for (const auto& p : drawnPixels (*c))
            if (! ground.contains (p))
            {
                ++outside;
                // Grows to the bounding box of the stray pixels for the failure message: (10, 4)
                // and (12, 9) give 10 4 3 6.
                stray = stray.isEmpty() ? juce::Rectangle<int> (p.x, p.y, 1, 1) : stray.getUnion ({ p.x, p.y, 1, 1 });
            }
        EXPECT_EQ (outside, 0) << c->getName() << " " << kindName (row->kind) << " draws outside " << ground.toString()
                               << ", over " << stray.toString();
    }
}

// Each value has to pass three checks: it fits its own knob, it stays on its ground, and no child
// painted later covers it.
TEST_F (PanelAtDesignSize, EveryValueLabelShowsWhole)
{
    core::globalGuiSettings().labelsOn.store (true);
    panel->updateLabels();
    // A separate pass, so that each slider already has its label when another one is checked
    // against it.
    for (const auto& [c, row] : rowOf)
        if (row->kind == PC::Kind::slider)
            render (*c); // the first paint makes the label

    for (const auto& [c, row] : rowOf)
    {
        if (row->kind != PC::Kind::slider || row->look == gui::SliderLook::bandShape)
            continue;
        auto& slider = dynamic_cast<juce::Slider&> (*c);
        // Relies on the label being the slider's first child.
        auto* label = dynamic_cast<juce::Label*> (slider.getChildComponent (0));
        ASSERT_NE (label, nullptr) << *row->id;

        // The label's box is wider than any value; the text is centred in it.
        float widest = 0.0f;
        // The longest text may belong to either end of the range; a minus sign, for instance, can
        // make the minimum wider than the maximum.
        for (const double v : { slider.getMinimum(), slider.getMaximum(), slider.getValue() })
            widest = juce::jmax (widest, label->getFont().getStringWidthFloat (slider.getTextFromValue (v)));
        const auto box = label->getBounds();
        // Leaves 2 pixels on each side of the text: a width of 31.6 becomes 36, which starts 22
        // pixels into a box 80 wide.
        const auto text = box.withSizeKeepingCentre (juce::roundToInt (widest) + 4, box.getHeight());
        const auto inPanel = text + c->getPosition();
        EXPECT_TRUE (c->getLocalBounds().contains (text))
            << *row->id << " value cut by its knob's edge: " << text.toString();
        EXPECT_TRUE (groundOf (*row).contains (inPanel))
            << *row->id << " value leaves its plate: " << inPanel.toString();
        // Later children are painted over earlier ones, so only those after this slider can cover
        // its text.
        for (int i = panel->getIndexOfChildComponent (c) + 1; i < panel->getNumChildComponents(); ++i)
        {
            auto* above = panel->getChildComponent (i);
            const auto found = rowOf.find (above);
            if (found == rowOf.end() || ! draws (*found->second) || ! above->isVisible()
                || ! above->getBounds().intersects (inPanel))
                continue;
            int covered = 0;
            // Renders the other control just in its present state, unlike drawnPixels, which goes
            // through several.
            const auto picture = render (*above);
            for (int y = 0; y < picture.getHeight(); ++y)
                for (int x = 0; x < picture.getWidth(); ++x)
                    if (picture.getPixelAt (x, y).getAlpha() > 64
                        && inPanel.contains (above->getPosition().translated (x, y)))
                        ++covered;
            EXPECT_EQ (covered, 0) << *row->id << " value under " << above->getName() << " "
                                   << kindName (found->second->kind);
        }
    }
}

TEST_F (PanelAtDesignSize, NoControlIsDrawnOverAnother)
{
    // A set keeps each pixel once, however many states draw it. It holds pairs because juce::Point
    // has no ordering.
    std::vector<std::pair<juce::Component*, std::set<std::pair<int, int>>>> drawn;
    for (int i = 0; i < panel->getNumChildComponents(); ++i)
    {
        auto* c = panel->getChildComponent (i);
        const auto found = rowOf.find (c);
        if (found == rowOf.end() || ! draws (*found->second))
            continue;
        std::set<std::pair<int, int>> pixels;
        for (const auto& p : drawnPixels (*c))
            pixels.insert ({ p.x, p.y });
        drawn.push_back ({ c, std::move (pixels) });
    }
    for (size_t a = 0; a < drawn.size(); ++a)
        for (size_t b = a + 1; b < drawn.size(); ++b)
        {
            // Counts a pixel that both controls draw in any of their states, even if those states
            // never occur together.
            int shared = 0;
            juce::Rectangle<int> where;
            for (const auto& p : drawn[b].second)
                if (drawn[a].second.count (p) > 0)
                {
                    ++shared;
                    where = where.isEmpty() ? juce::Rectangle<int> (p.first, p.second, 1, 1)
                                            : where.getUnion ({ p.first, p.second, 1, 1 });
                }
            EXPECT_EQ (shared, 0) << drawn[a].first->getName() << " and " << drawn[b].first->getName() << " ("
                                  << kindName (rowOf[drawn[b].first]->kind) << ") overlap at " << where.toString();
        }
}
