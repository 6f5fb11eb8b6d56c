#include <gtest/gtest.h>

#include "model/Identifiers.h"
#include "model/StepTables.h"

using namespace t618;

TEST (StepTables, SizesMatchAcrossGroups)
{
    EXPECT_EQ (kStepFreqsLB.size(), 14);
    EXPECT_EQ (kStepActualFreqsLB.size(), 14);
    EXPECT_EQ (kStepFreqsLMB.size(), 14);
    EXPECT_EQ (kStepActualFreqsLMB.size(), 14);
    EXPECT_EQ (kStepFreqsHMB.size(), 10);
    EXPECT_EQ (kStepActualFreqsHMB.size(), 10);
    EXPECT_EQ (kStepFreqsHB.size(), 9);
    EXPECT_EQ (kStepActualFreqsHB.size(), 9);
    EXPECT_EQ (kDriftRangesLB.size(), 8);
    EXPECT_EQ (kDriftRangesLMB.size(), 6);
    EXPECT_EQ (kDriftRangesHMB.size(), 6);
    EXPECT_EQ (kDriftRangesHB.size(), 14);
    for (const auto* t : { &kHpfStepFreqs, &kHpfStepResonances, &kHpfStepResonanceDrift })
        EXPECT_EQ (t->size(), 13);
    EXPECT_EQ (kHpfStepLabels.size(), 13);
    for (const auto* t : { &kLpfStepFreqs, &kLpfStepResonances, &kLpfStepResonanceDrift })
        EXPECT_EQ (t->size(), 9);
    EXPECT_EQ (kLpfStepLabels.size(), 9);
}
