// What the chain does with a voicing value and with a transformer type: the
// voicing sets the drive stages, the output-section gain, the op-amp drive, the
// transformer drive and the output unit's drive; the type picks a row of the
// transformer filters' table.

#include <gtest/gtest.h>

#include "ChainTestSupport.h"
#include "common/TestNames.h"
#include "dsp/SoundConstants.h"

#include <cmath>

using namespace t618;
using namespace t618::dsp;
using namespace t618test;

namespace
{
struct VoicingCase
{
    float voicing;
    double outputGainDb, opAmpDb, transformerDrive, outputUnitDrive, quadAmount;
};

inline void PrintTo (const VoicingCase& c, std::ostream* os)
{
    *os << "voicing " << c.voicing;
}

class VoicingTargets : public ::testing::TestWithParam<VoicingCase>
{
};
} // namespace

TEST_P (VoicingTargets, FollowTheVoicingLaw)
{
    const auto& p = GetParam();
    // The measurement chain applies a voicing change directly, at its next block.
    TestChain c ("iir", 48000.0, 64, 1);
    c.set (ids::voicingSldr, p.voicing);
    c.run (64, 64);

    auto& voicing = c.chain.getVoicingStage();
    auto& parallel = c.chain.getParallelStage();
    EXPECT_EQ (voicing.getCell().getLevel(), p.voicing);
    EXPECT_EQ (parallel.getCell().getLevel(), p.voicing);

    // The voicing stage's staged drive runs from its floor at 0 to its ceiling at 100.
    using namespace sound;
    const float staged =
        p.voicing > 0.0f
            ? kVoicingStagedDriveFloor + (kVoicingStagedDriveCeiling - kVoicingStagedDriveFloor) * p.voicing / 100.0f
            : kVoicingStagedDriveFloor;
    EXPECT_FLOAT_EQ (voicing.getStagedCell().getFirstUnit().getAmount(), staged > 0.0001f ? staged : 0.0f);

    // The parallel quad's amount is the voicing's place in its range: its output gain is -2.5 dB per unit.
    EXPECT_NEAR (parallel.getQuad().getOutputGain(), std::pow (10.0, -2.5 * p.quadAmount / 20.0), 1.0e-6);

    EXPECT_DOUBLE_EQ (c.chain.getOutputGainRamp().getTargetValue(), p.outputGainDb);
    EXPECT_DOUBLE_EQ (c.chain.getOpAmpDriveRamp().getTargetValue(), p.opAmpDb);
    EXPECT_DOUBLE_EQ (c.chain.getTransformerDriveRamp().getTargetValue(), p.transformerDrive);
    EXPECT_NEAR (c.chain.getOutputSection().getOutputSaturator().getAmount(), p.outputUnitDrive, 1.0e-6);
}

// output gain clamp (v + 6, -36, 36) dB; op-amp 24 max (v, 0) / 100 dB; transformer
// drive clamp (1 + v / 100, 0, 1); output unit 0.025 + 0.075 |gain| / 36; quad (v + 100) / 200.
INSTANTIATE_TEST_SUITE_P (Table, VoicingTargets,
                          ::testing::Values (VoicingCase { -100.0f, -36.0, 0.0, 0.0, 0.1, 0.0 },
                                             VoicingCase { -50.0f, -36.0, 0.0, 0.5, 0.1, 0.25 },
                                             VoicingCase { -6.0f, 0.0, 0.0, 0.94, 0.025, 0.47 },
                                             VoicingCase { 0.0f, 6.0, 0.0, 1.0, 0.0375, 0.5 },
                                             VoicingCase { 12.0f, 18.0, 2.88, 1.0, 0.0625, 0.56 },
                                             VoicingCase { 30.0f, 36.0, 7.2, 1.0, 0.1, 0.65 },
                                             VoicingCase { 100.0f, 36.0, 24.0, 1.0, 0.1, 1.0 }),
                          t618test::PrintedName());

namespace
{
struct TxRow
{
    float type;
    double hpHz, hpQ, hpDepth, hpPeriod, trHz, trQ, trGain, trDepth, trPeriod;
};

inline void PrintTo (const TxRow& c, std::ostream* os)
{
    *os << "type " << c.type;
}

class TransformerType : public ::testing::TestWithParam<TxRow>
{
};
} // namespace

TEST_P (TransformerType, SetsBothTransformerFiltersFromItsRow)
{
    const auto& p = GetParam();
    TestChain c ("main", 48000.0, 64, 2);
    c.set (ids::txEmuSldr, 1.0f); // away from the prepared row first
    c.set (ids::txEmuSldr, p.type);

    const auto filters = c.chain.getDriftingFilters();
    const DriftingSvf& tr = *filters[2];
    const DriftingSvf& hp = *filters[3];
    EXPECT_EQ (tr.getName(), "TXTR");
    EXPECT_EQ (hp.getName(), "TXHP");
    EXPECT_DOUBLE_EQ (hp.getCutoff(), p.hpHz);
    EXPECT_DOUBLE_EQ (hp.getQ(), p.hpQ);
    EXPECT_DOUBLE_EQ (hp.getDriftDepth(), p.hpDepth);
    EXPECT_DOUBLE_EQ (hp.getDriftPeriod(), p.hpPeriod);
    EXPECT_DOUBLE_EQ (tr.getCutoff(), p.trHz);
    EXPECT_DOUBLE_EQ (tr.getQ(), p.trQ);
    EXPECT_DOUBLE_EQ (tr.getGain(), p.trGain);
    EXPECT_DOUBLE_EQ (tr.getDriftDepth(), p.trDepth);
    EXPECT_DOUBLE_EQ (tr.getDriftPeriod(), p.trPeriod);
}

// Types 0, 1 and 2 select the rows of keys 0.25, 0.5 and 1.0; a fraction is truncated.
INSTANTIATE_TEST_SUITE_P (Rows, TransformerType,
                          ::testing::Values (TxRow { 0.0f, 22.99, 0.575, 0.1, 60, 18.0, 1.41, 1.377, 1.6, 30 },
                                             TxRow { 1.0f, 17.5, 0.4472, 0.5, 60, 23.0, 1.461, 1.082, 1.16, 30 },
                                             TxRow { 1.7f, 17.5, 0.4472, 0.5, 60, 23.0, 1.461, 1.082, 1.16, 30 },
                                             TxRow { 2.0f, 13.59, 0.44, 0.5, 60, 23.5, 2.2, 0.984, 0.9, 30 }),
                          t618test::PrintedName());

TEST (TransformerType, ATypeWithoutARowChangesNothing)
{
    TestChain c ("main", 48000.0, 64, 2);
    c.set (ids::txEmuSldr, 2.0f);
    for (const float type : { 3.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        c.set (ids::txEmuSldr, type);
        const auto filters = c.chain.getDriftingFilters();
        EXPECT_DOUBLE_EQ (filters[3]->getCutoff(), 13.59) << type;
        EXPECT_DOUBLE_EQ (filters[2]->getGain(), 0.984) << type;
    }
}

TEST (TransformerType, IsTakenByIndexAndAppliedAtOnceWithoutAFlag)
{
    TestChain c ("main", 48000.0, 64, 2);
    auto& chain = c.chain;
    for (int flag = 0; flag < ChainControls::numFlags; ++flag)
        chain.takeFlag (flag);
    chain.setParameter (param::transformerType, 2.0f);
    EXPECT_FLOAT_EQ (chain.controls.get (param::transformerType), 2.0f);
    EXPECT_EQ (chain.getStoredValue (ids::txEmuSldr), &chain.controls.stored (param::transformerType));
    EXPECT_DOUBLE_EQ (chain.getDriftingFilters()[3]->getCutoff(), 13.59) << "the row of type 2, at once";
    for (int flag = 0; flag < ChainControls::numFlags; ++flag)
        EXPECT_FALSE (chain.peekFlag (flag)) << flag;
}

TEST (VoicingTargets, AStoredVoicingSurvivesAPreparation)
{
    // The voicing is applied early in a preparation, before the ramps are set up;
    // a prepared chain must still stand at the voicing's targets, not at 0 dB.
    for (const char* name : { "main", "iir" })
    {
        TestChain c (name, 48000.0, 64, 1, { { &ids::voicingSldr, 100.0f } });
        c.run (64, 64);
        EXPECT_DOUBLE_EQ (c.chain.getOutputGainRamp().getCurrentValue(), 36.0) << name;
        EXPECT_DOUBLE_EQ (c.chain.getOpAmpDriveRamp().getCurrentValue(), 24.0) << name;
        EXPECT_DOUBLE_EQ (c.chain.getTransformerDriveRamp().getCurrentValue(), 1.0) << name;
    }
}
