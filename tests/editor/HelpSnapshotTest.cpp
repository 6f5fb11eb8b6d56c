// The values the help texts are written from: read from the instance's control
// snapshot by parameter index, with the band shapes as the chain plays them.

#include "editor/HelpSnapshot.h"
#include "FakeHelpSource.h"
#include "editor/HelpTopics.h"
#include "model/Identifiers.h"
#include "tests/common/ProcessorValues.h"

#include <gtest/gtest.h>

#include <limits>

using namespace t618;

namespace
{
void storeRaw (t618test::FakeHelpSource& p, const juce::String& id, float value)
{
    p.getValueTreeState().getRawParameterValue (id)->store (value);
}
} // namespace

TEST (HelpSnapshot, HoldsWhatTheTextsReadAndNothingElse)
{
    // The set decides which texts the help line's font is fitted to: it stays the
    // parameters with a topic, the bands' on switches and the two window entries.
    t618test::FakeHelpSource p;
    gui::HelpValues values;
    gui::collectHelpValues (p, values);
    for (int i = 0; i < param::count; ++i)
    {
        const auto& spec = parameterSpec (i);
        const bool read = gui::getHelpTopicForParameter (*spec.id) != -1 || spec.group == ChangeGroup::bandOn;
        EXPECT_EQ (values.find (*spec.id).has_value(), read) << *spec.id;
    }
    EXPECT_TRUE (values.find (ids::ioMeterModeBtn).has_value());
    EXPECT_TRUE (values.find (ids::plotterBtn).has_value());
    EXPECT_EQ (values.ids.size(), 41);
}

TEST (HelpSnapshot, ValuesAreTheParametersSwitchesAsOneOrZero)
{
    t618test::FakeHelpSource p;
    t618test::setPlain (p, ids::eq2GainSldr, -4.5f);
    t618test::setPlain (p, ids::hammerActvBtn, 1.0f);
    p.getWindow().getSessionWindowState().setEntry (ids::ioMeterModeBtn, 2);
    p.getWindow().getSessionWindowState().setEntry (ids::plotterBtn, 1);

    gui::HelpValues values;
    gui::collectHelpValues (p, values);
    EXPECT_FLOAT_EQ (*values.find (ids::eq2GainSldr), -4.5f);
    EXPECT_EQ (*values.find (ids::hammerActvBtn), 1.0f);
    EXPECT_EQ (*values.find (ids::polBtn), 0.0f);
    EXPECT_EQ (*values.find (ids::ioMeterModeBtn), 1.0f) << "2 is peak";
    EXPECT_EQ (*values.find (ids::plotterBtn), 0.0f) << "1 is the narrow layout";
}

TEST (HelpSnapshot, ABandShapeIsDescribedAsTheChainPlaysIt)
{
    // The chain truncates a shape value and plays Bell for one that is not finite.
    t618test::FakeHelpSource p;
    storeRaw (p, ids::lmbTypeSldr, 1.6f);
    storeRaw (p, ids::hbTypeSldr, std::numeric_limits<float>::quiet_NaN());
    storeRaw (p, ids::lbTypeSldr, 0.7f);

    gui::HelpValues values;
    gui::collectHelpValues (p, values);
    EXPECT_EQ (values.bandShape (1), shape::contourX2);
    EXPECT_EQ (values.bandShape (3), shape::bell);
    EXPECT_EQ (values.bandShape (0), shape::contour);
}
