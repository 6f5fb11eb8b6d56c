// The per-band curves: the measurement table, the re-measure bookkeeping, the
// physics of a bell and a shelf measured through the chain's own models.

#include <gtest/gtest.h>

#include "common/TestNames.h"
#include "display/BandResponse.h"
#include "model/StepTables.h"

#include <cmath>

using t618::gui::BandResponse;
namespace band = t618::band;

namespace
{
// A sample rate and the FFT size that prepare must choose for it.
struct RateCase
{
    double rate;
    int fftSize;
};

inline void PrintTo (const RateCase& c, std::ostream* os)
{
    *os << c.rate << " Hz";
}

class BandResponseRates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (BandResponseRates, LogTableRunsFromTenHertzToNyquistWithTheFftSizedByRate)
{
    BandResponse r;
    r.prepare (GetParam().rate);
    const auto& f = r.getFrequencies();
    ASSERT_EQ ((int) f.size(), BandResponse::numPoints);
    EXPECT_FLOAT_EQ (f.front(), 10.0f);
    // The tolerance grows with the rate, 44 Hz at 44.1 kHz, as the last point is a rounded float.
    EXPECT_NEAR (f.back(), GetParam().rate / 2.0, 1.0e-3 * GetParam().rate);
    for (size_t i = 1; i < f.size(); ++i)
        ASSERT_GT (f[i], f[i - 1]);
    // Equal ratios between neighbours: a log table.
    EXPECT_NEAR (f[1] / f[0], f[200] / f[199], 1.0e-4);
    EXPECT_EQ (r.getFftSize(), GetParam().fftSize);
}

INSTANTIATE_TEST_SUITE_P (Rates, BandResponseRates,
                          ::testing::Values (RateCase { 44100.0, 8192 }, RateCase { 48000.0, 8192 },
                                             RateCase { 88200.0, 16384 }, RateCase { 96000.0, 16384 },
                                             RateCase { 176400.0, 32768 }, RateCase { 192000.0, 32768 }),
                          t618test::PrintedName());

// update returns true only when it measured something, so it stays false until prepare has been
// given a rate above zero.
TEST (BandResponse, DoesNothingUntilPreparedAndIgnoresANonPositiveRate)
{
    BandResponse r;
    EXPECT_FALSE (r.update ({}));
    r.prepare (0.0);
    r.prepare (-48000.0);
    EXPECT_FALSE (r.isPrepared());
    EXPECT_FALSE (r.update ({}));
}

// The count goes up by one for each row measured: 8 at first, 8 after an unchanged snapshot, 9
// after one gain, 10 after one shelf frequency and 18 after a new prepare.
TEST (BandResponse, MeasuresEveryRowAfterPrepareAndThenOnlyRowsWhoseFieldsChanged)
{
    BandResponse r;
    r.prepare (44100.0);
    BandResponse::Snapshot s;
    s.gain = { 3.0f, -2.0f, 4.0f, 1.0f };
    // Both filters need a real step here. At their off steps they aren't measured and the first
    // count would be 6.
    s.highPassIndex = 3;
    s.lowPassIndex = 2;
    s.lowShelfGain = 0.4f;
    s.highShelfGain = -0.2f;

    EXPECT_TRUE (r.update (s));
    EXPECT_EQ (r.getMeasureCount(), 8);
    EXPECT_FALSE (r.update (s));
    EXPECT_EQ (r.getMeasureCount(), 8);

    // These are copies, so the next update can't change them along with the rows.
    const auto before = std::vector<std::vector<float>> { r.getRow (0), r.getRow (1), r.getRow (2), r.getRow (3),
                                                          r.getRow (4), r.getRow (5), r.getRow (6), r.getRow (7) };
    s.gain[2] = -5.0f;
    EXPECT_TRUE (r.update (s));
    EXPECT_EQ (r.getMeasureCount(), 9);
    // Exactly one row may differ: the comparison must be false for row 2 and true for the other
    // seven.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ (r.getRow (row) == before[(size_t) row], row != 2) << "row " << row;

    s.lowShelfFrequency = 250.0f;
    EXPECT_TRUE (r.update (s));
    EXPECT_EQ (r.getMeasureCount(), 10);

    // A new preparation measures every row again.
    r.prepare (44100.0);
    EXPECT_TRUE (r.update (s));
    EXPECT_EQ (r.getMeasureCount(), 18);
}

// NaN is unequal even to itself, so a comparison with the previous snapshot finds a change each
// time. Only that band's row is measured again, hence one more and not eight.
TEST (BandResponse, ANanFieldIsMeasuredOnEveryUpdate)
{
    BandResponse r;
    r.prepare (48000.0);
    BandResponse::Snapshot s;
    s.gain[1] = std::nanf ("");
    r.update (s);
    const int count = r.getMeasureCount();
    EXPECT_TRUE (r.update (s));
    EXPECT_EQ (r.getMeasureCount(), count + 1);
}

TEST (BandResponse, FiltersAtTheirOffStepsGiveFlatRowsWithoutRunningTheFilters)
{
    BandResponse r;
    r.prepare (44100.0);
    BandResponse::Snapshot s; // high-pass 0 and low-pass 8: both off
    r.update (s);
    EXPECT_EQ (r.getMeasureCount(), 6); // four bands and two shelves, no filter
    // Exact zeros are expected, since these rows are filled in and not measured. The zero-gain
    // bells and shelves do run through the models and therefore get a tolerance.
    for (int row : { (int) band::highPass, (int) band::lowPass })
        for (float v : r.getRow (row))
            ASSERT_EQ (v, 0.0f);
}

TEST (BandResponse, ABellAtZeroGainAndShelvesAtZeroAreFlat)
{
    BandResponse r;
    r.prepare (48000.0);
    r.update ({});
    for (int row : { 0, 1, 2, 3, 6, 7 })
        for (float v : r.getRow (row))
            ASSERT_NEAR (v, 0.0f, 0.01f) << "row " << row;
}

TEST (BandResponse, ABellReachesItsGainAtItsCentreAndNothingFarAway)
{
    BandResponse r;
    r.prepare (48000.0);
    BandResponse::Snapshot s;
    s.frequency[2] = 2000.0f;
    s.gain[2] = 6.0f;
    s.shape[2] = 2;
    r.update (s);
    EXPECT_NEAR (r.gainAt (2, 2000.0f), 6.0f, 0.15f);
    EXPECT_NEAR (r.gainAt (2, 20.0f), 0.0f, 0.05f);
    // The peak of the row lies at the band frequency.
    const auto& row = r.getRow (2);
    // The index of the highest point in the row is also its index in the frequency table. The
    // distance is taken in octaves: 0.05 is about 3.5 percent, or 70 Hz at 2 kHz.
    const auto peak = std::max_element (row.begin(), row.end()) - row.begin();
    EXPECT_NEAR (std::log2 (r.getFrequencies()[(size_t) peak] / 2000.0f), 0.0f, 0.05f);
}

TEST (BandResponse, AHighPassStepCutsBelowItsCutoffAndPassesAbove)
{
    BandResponse r;
    r.prepare (44100.0);
    BandResponse::Snapshot s;
    s.highPassIndex = 8; // 124 Hz
    r.update (s);
    // 20 Hz is about 2.6 octaves below the 124 Hz cutoff.
    EXPECT_LT (r.gainAt (band::highPass, 20.0f), -25.0f);
    EXPECT_NEAR (r.gainAt (band::highPass, 5000.0f), 0.0f, 0.1f);
}

TEST (BandResponse, AShelfReachesTheLevelItsRawGainStandsFor)
{
    BandResponse r;
    r.prepare (44100.0);
    BandResponse::Snapshot s;
    s.lowShelfFrequency = 100.0f;
    // The snapshot takes the raw gain, not decibels: 6 dB becomes about 0.498. It is read at 12
    // Hz, far below the 100 Hz corner, where the shelf has levelled out.
    s.lowShelfGain = t618::gui::shelfDbToGain (6.0f);
    r.update (s);
    EXPECT_NEAR (r.gainAt (band::lowShelf, 12.0f), 6.0f, 0.3f);
    EXPECT_NEAR (r.gainAt (band::lowShelf, 10000.0f), 0.0f, 0.1f);
}

// Rows are compared bit for bit. Preparing the same object again must also leave no filter state
// behind that would shift the second measurement.
TEST (BandResponse, IsDeterministicAcrossInstancesAndRepeats)
{
    BandResponse::Snapshot s;
    s.gain = { 5.0f, -4.0f, 7.0f, -3.0f };
    s.shape = { 0, 1, 2, 0 };
    s.highPassIndex = 5;
    s.lowPassIndex = 3;
    s.lowShelfGain = 0.5f;
    s.highShelfGain = -0.3f;

    BandResponse a, b;
    a.prepare (96000.0);
    b.prepare (96000.0);
    a.update (s);
    b.update (s);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ (a.getRow (row), b.getRow (row)) << "row " << row;

    const auto first = a.getRow (0);
    a.prepare (96000.0);
    a.update (s);
    EXPECT_EQ (a.getRow (0), first);
}

TEST (BandResponse, BandFrequenciesAreHeldUnderNearlyHalfTheRate)
{
    // At 32 kHz an 18.5 kHz band is measured at 0.47 x 32 kHz.
    BandResponse limited, exact;
    limited.prepare (32000.0);
    exact.prepare (32000.0);
    BandResponse::Snapshot s;
    s.gain[3] = 6.0f;
    // 18.5 kHz is above the 16 kHz Nyquist limit of this rate. Once held at 15040 Hz both objects
    // measure the same input, so the rows must be equal and not just close.
    s.frequency[3] = 18500.0f;
    limited.update (s);
    s.frequency[3] = 15040.0f;
    exact.update (s);
    EXPECT_EQ (limited.getRow (3), exact.getRow (3));
}

// The table runs from 10 Hz to 22050 Hz, so 2 Hz and 30 kHz fall outside it and take the end
// values. The shelf gains make those ends clearly non-zero, about -6 dB at the bottom and 9.5 dB
// at the top. A row number outside 0 to 7 gives 0.
TEST (BandResponse, GainAtHoldsTheEndsOfTheTable)
{
    BandResponse r;
    r.prepare (44100.0);
    BandResponse::Snapshot s;
    s.highShelfGain = 1.0f;
    s.lowShelfGain = -0.25f;
    r.update (s);
    for (int row : { (int) band::lowShelf, (int) band::highShelf })
    {
        EXPECT_EQ (r.gainAt (row, 2.0f), r.getRow (row).front());
        EXPECT_EQ (r.gainAt (row, 30000.0f), r.getRow (row).back());
    }
    EXPECT_EQ (r.gainAt (-1, 1000.0f), 0.0f);
    EXPECT_EQ (r.gainAt (8, 1000.0f), 0.0f);
}

struct ShelfCase
{
    float raw, db;
};

inline void PrintTo (const ShelfCase& c, std::ostream* os)
{
    *os << "raw " << c.raw;
}

class ShelfConversions : public ::testing::TestWithParam<ShelfCase>
{
};

TEST_P (ShelfConversions, RawGainAndDecibelsConvertBothWays)
{
    EXPECT_NEAR (t618::gui::shelfGainToDb (GetParam().raw), GetParam().db, 0.01f);
    // The way back is skipped at the -60 dB floor, because several raw gains end there: both -0.5
    // and -3 give -60.
    if (GetParam().db > -60.0f)
    {
        EXPECT_NEAR (t618::gui::shelfDbToGain (GetParam().db), GetParam().raw, 1.0e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, ShelfConversions,
                          ::testing::Values (ShelfCase { 0.0f, 0.0f }, ShelfCase { 1.0f, 9.542f },
                                             ShelfCase { -0.5f, -60.0f }, ShelfCase { 0.5f, 6.0206f },
                                             ShelfCase { -0.25f, -6.0206f }),
                          t618test::PrintedName());

TEST (ShelfConversions, EdgesOfTheConversions)
{
    EXPECT_EQ (t618::gui::shelfDbToGain (-120.0f), -0.5f);
    EXPECT_EQ (t618::gui::shelfDbToGain (-100.0f), -0.5f);
    // NaN gets -100, a value below the floor, so it can't be mistaken for a shelf turned fully
    // down.
    EXPECT_EQ (t618::gui::shelfGainToDb (std::nanf ("")), -100.0f);
    // Raw -3 would be a factor of -5, which has no logarithm either, so it is held at the floor.
    EXPECT_EQ (t618::gui::shelfGainToDb (-3.0f), -60.0f);
}
} // namespace
