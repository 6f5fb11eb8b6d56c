#pragma once

// What the cascade tests run their kernels on: a number of sections in series, a
// block length, and a block of seeded noise.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace t618test
{
struct CascadeCase
{
    int sections, samples;
};

/** A test's name for a case, as INSTANTIATE_TEST_SUITE_P takes it. */
inline std::string cascadeCaseName (const ::testing::TestParamInfo<CascadeCase>& info)
{
    return std::to_string (info.param.sections) + "Sections" + std::to_string (info.param.samples) + "Samples";
}

/** n samples of noise in [-0.5, 0.5), the same for the same seed. */
inline std::vector<double> cascadeNoise (int n, unsigned seed)
{
    std::vector<double> x ((size_t) n);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = (double) (seed >> 8) / (double) (1u << 24) - 0.5;
    }
    return x;
}
} // namespace t618test
