// The values the chain takes by index: the host parameters in their order, then
// the transformer type, which no host parameter carries. And the count of lookups
// by id that the tests of a change hold at zero.

#include <gtest/gtest.h>

#include "model/IdLookups.h"
#include "model/ParameterTable.h"

using namespace t618;

TEST (ChainValues, TheHostParametersComeFirstInTheirOrder)
{
    for (int i = 0; i < param::count; ++i)
    {
        EXPECT_EQ (&chainValueSpec (i), &parameterSpec (i)) << i;
        EXPECT_EQ (chainValueIndex (*parameterSpec (i).id), i) << i;
    }
}

TEST (ChainValues, TheTransformerTypeIsARowOfItsOwnGroup)
{
    const auto& row = chainValueSpec (param::transformerType);
    EXPECT_EQ (*row.id, "zr_t618_txemu_sldr");
    EXPECT_EQ (row.group, ChangeGroup::transformerType);
    EXPECT_FLOAT_EQ (row.defaultValue, 0.0f);
    EXPECT_EQ (row.smoothSlot, smooth::none);
    EXPECT_EQ (chainValueIndex ("zr_t618_txemu_sldr"), param::transformerType);
    EXPECT_EQ (parameterIndex ("zr_t618_txemu_sldr"), -1) << "still no host parameter";
    EXPECT_EQ (param::chainCount, param::count + 1);
}

TEST (ChainValues, AnIdTheChainDoesNotTakeHasNoRow)
{
    EXPECT_EQ (chainValueIndex ("zr_t618_eq1stpfreq_sldr"), -1);
    EXPECT_EQ (chainValueIndex ("zr_t618_txemutype_sldr"), -1);
    EXPECT_EQ (chainValueIndex (""), -1);
}

TEST (IdLookups, EveryLookupByIdIsCounted)
{
    const auto before = IdLookups::count();
    parameterIndex ("zr_t618_mix_sldr");
    parameterIndex ("no such id");
    chainValueIndex ("zr_t618_txemu_sldr");
    EXPECT_EQ (IdLookups::count() - before, 3u);
}
