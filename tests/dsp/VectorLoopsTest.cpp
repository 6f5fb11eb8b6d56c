/*
 * Runs the functions held in the VectorLoops tables and compares what they leave, chiefly by bit
 * pattern. The parameterised suite sends one LoopCase at a time through runOver, which builds
 * fresh Inputs for each length and amplitude and gathers the recorded outputs in a Bits; the SSE2
 * table's Bits are what the other levels have to equal. Two plain tests cover the lookup of a
 * table and its entries. The later tests set loops against a scalar reference or against each
 * other: measuring in stretches, the one-pass edge loops against separate loops, and the mono
 * parallel loop against the stereo one.
 */
#include <gtest/gtest.h>

#include "common/DoubleBits.h"
#include "common/SimdLevels.h"
#include "common/TestNames.h"
#include "dsp/HeldParallel.h"
#include "dsp/TransformerPairs.h"
#include "dsp/TransformerSteps.h"
#include "dsp/VectorLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

using t618test::bitsOf;
using namespace t618::dsp;
using t618::dsp::simd::Level;

//==============================================================================
// Every instruction set's build of the widened loops gives the SSE2 build's
// output bit for bit: the same inputs through each table, over lengths that leave
// vector tails, and amplitudes that reach every branch of the shapers (tiny, the
// saturators' shorter sines, beyond the fast sine, and non-finite values).
namespace
{
// With 2, 4 or 8 doubles to a vector, 16 and 64 divide evenly, while 61 = 7 * 8 + 5 leaves a
// remainder at each of those widths. No length may exceed Inputs::kCapacity, the size of the
// arrays.
constexpr int kLengths[] = { 1, 3, 7, 16, 61, 64 };
constexpr double kAmplitudes[] = { 0.1, 0.4, 1.2, 3.0, 40.0, 1.0e7 };

/** The bits a loop leaves behind, doubles and floats alike. */
struct Bits
{
    // Outputs are listed in the order a case adds them, so two runs match only when both the
    // number of words and each word in turn agree.
    std::vector<std::uint64_t> words;

    void add (const double* x, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            std::uint64_t w;
            // Copying the bytes keeps what == on doubles would lose: 0.0 and -0.0 become different
            // words, and a NaN equals another NaN with the same bits.
            std::memcpy (&w, x + i, sizeof (w));
            words.push_back (w);
        }
    }
    void add (const float* x, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            std::uint32_t w;
            std::memcpy (&w, x + i, sizeof (w));
            // A float's 32 bits go into the low half of the word with zeros above, so floats and
            // doubles can share one list.
            words.push_back (w);
        }
    }
    void add (std::uint64_t w) { words.push_back (w); }
};

/** The same random inputs for every table: a seed per length and amplitude. */
struct Inputs
{
    // The seed comes from the arguments alone, so each table sees identical samples: length 3 with
    // amplitude 40.0 gives 3 * 7919 + 40 = 23797.
    Inputs (int length, double amplitude)
        : n (length), random ((std::uint32_t) (length * 7919) + (std::uint32_t) amplitude)
    {
        std::uniform_real_distribution<double> signal (-amplitude, amplitude), unit (0.0, 1.0);
        // All 64 entries are filled whatever n is, because some cases read past n: foldShapeHeld
        // takes in.d[2] even at length 1, and fillScratch reads a whole chunk.
        for (int i = 0; i < kCapacity; ++i)
        {
            x[i] = signal (random);
            y[i] = signal (random);
            // d stays between 0 and 1 at any amplitude, as the shaper cases pass it as their
            // amount; x, y and e span the full amplitude.
            d[i] = (float) unit (random);
            e[i] = (float) signal (random);
        }
        // A quiet stretch, a silent one and a non-finite sample where there is room.
        if (n > 8)
        {
            x[2] = 0.0;
            x[3] = -0.0;
            // At length 61 the NaN is at index 60, in the remainder after the last full vector; at
            // 16 and 64 it is in a full vector's last lane. Lengths 1, 3 and 7 stay finite
            // throughout.
            x[n - 1] = std::numeric_limits<double>::quiet_NaN();
        }
    }

    static constexpr int kCapacity = 64;
    int n;
    std::mt19937 random;
    double x[kCapacity], y[kCapacity];
    float d[kCapacity], e[kCapacity];
};

/** A transformer chunk's scratch filled from the inputs. */
void fillScratch (transformer::Scratch& t, const Inputs& in)
{
    // Reads kChunk entries of the inputs rather than in.n, so kChunk must not be larger than
    // Inputs::kCapacity. env and amp take magnitudes, so neither starts out negative.
    for (int i = 0; i < transformer::kChunk; ++i)
    {
        t.w[i] = in.x[i];
        t.env[i] = std::abs (in.y[i]);
        t.amp[i] = std::abs (in.x[i]) * 0.5;
        t.d[i] = in.d[i];
    }
}

// Leaves out w, env and amp. A case whose loop changes one of those has to add it itself, as
// tremorPassing does with w.
void addScratch (Bits& bits, const transformer::Scratch& t, int n)
{
    for (const double* row : { t.d, t.weight, t.r, t.b0, t.b1, t.b2, t.a2 })
        bits.add (row, n);
}

/** A parallel drive at rest with distinct values on each channel. */
saturation::HeldParallel heldParallelCase (int staged, bool cubic)
{
    // Built anew for each run, because the loops move trackerState on. The two channels differ in
    // their amounts, coefficients and states, so a loop that mixed up the channels would change
    // the recorded bits.
    saturation::HeldParallel h;
    h.pad = 0.07079457843841377;
    h.cellGain = 0.61;
    h.cubic[0] = cubic ? 0.3f : 0.0f;
    h.cubic[1] = cubic ? 0.35f : 0.0f;
    h.fold[0] = 0.4f;
    h.fold[1] = 0.45f;
    h.trackerCoef[0] = 0.999;
    h.trackerCoef[1] = 0.998;
    h.trackerState[0] = -0.25;
    h.trackerState[1] = -0.26;
    h.branchGain = 0.9;
    h.staged[0][0] = 0.5f;
    h.staged[0][1] = 0.2f;
    h.staged[1][0] = 0.6f;
    h.staged[1][1] = 0.1f;
    h.stagedUnits = staged;
    h.restore = 14.125375446227547;
    h.giveBack = 0.0005623413251903491;
    return h;
}

/** What an edge loop leaves: its two channels, the mono mix and the levels. */
template <typename Sample>
struct EdgeOutputs
{
    // Borrowed pointers into the case's own Inputs, so the loop writes its channels over those
    // arrays. Sample is double for the loops that enter and float for those that leave.
    Sample* channels[2];
    float mono[Inputs::kCapacity] {};
    // Has to start from a known value: the loops add to the levels they are given, and addTo
    // records both lanes even when the loop handles one channel.
    StereoLevels levels {};

    void addTo (Bits& out, int n) const
    {
        out.add (channels[0], n);
        out.add (channels[1], n);
        out.add (mono, n);
        out.add (levels.sumSquares, 2);
        out.add (levels.peak, 2);
    }
};

// One parameter of the suite: a printable name and a function that calls the loop and records its
// outputs. The lambdas in kLoops capture nothing, which is what lets them convert to this plain
// function pointer, so whatever a case needs must come from in or be made inside it.
struct LoopCase
{
    const char* name;
    void (*run) (const VectorLoops& loops, Inputs& in, Bits& out);
};

// Lets gtest print a case by its loop's name; without a stream operator it would fall back to
// dumping the struct's bytes.
std::ostream& operator<< (std::ostream& o, const LoopCase& c)
{
    return o << c.name;
}

// A case may overwrite its Inputs freely, since runOver makes new ones for each call. A loop is
// compared across levels by this suite only once it has an entry here, and the entry must record
// each output that matters: what is not added to out is not checked.
const LoopCase kLoops[] = {
    { "scaleSamples",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          l.scaleSamples (in.x, in.n, 0.7071);
          out.add (in.x, in.n);
      } },
    { "copyScaled",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          // The destination comes first here, while widenSamples, narrowSamples and monoMix take
          // their sources first.
          l.copyScaled (in.y, in.x, in.n, -1.25);
          out.add (in.y, in.n);
      } },
    { "addScaledTwice",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          l.addScaledTwice (in.y, in.x, in.n, 0.3, 1.7);
          out.add (in.y, in.n);
      } },
    { "blendTowards",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          l.blendTowards (in.y, in.x, in.n, 0.37);
          out.add (in.y, in.n);
      } },
    { "widenSamples",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          l.widenSamples (in.e, in.x, in.n);
          out.add (in.x, in.n);
      } },
    { "narrowSamples",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          l.narrowSamples (in.x, in.e, in.n);
          out.add (in.e, in.n);
      } },
    { "monoMix",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          l.monoMix (in.x, in.y, in.e, in.n);
          out.add (in.e, in.n);
      } },
    { "measureStereo",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          StereoLevels s;
          l.measureStereo (in.x, in.y, in.n, s);
          out.add (s.sumSquares, 2);
          out.add (s.peak, 2);
      } },
    { "enterStereo",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          // The sources are the float arrays d and e and the results land in the double arrays x
          // and y, so input and output do not overlap. leaveStereo goes the opposite way, from x
          // and y into d and e.
          EdgeOutputs<double> edge { { in.x, in.y } };
          l.enterStereo (in.d, in.e, edge.channels, edge.mono, in.n, edge.levels);
          edge.addTo (out, in.n);
      } },
    { "leaveStereo",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          EdgeOutputs<float> edge { { in.d, in.e } };
          l.leaveStereo (in.x, in.y, edge.channels, edge.mono, in.n, edge.levels);
          edge.addTo (out, in.n);
      } },
    { "enterMono",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          // Only channel 0 is handed to the loop. Channel 1, here in.y, is recorded as it was
          // drawn.
          EdgeOutputs<double> edge { { in.x, in.y } };
          l.enterMono (in.e, edge.channels[0], edge.mono, in.n, edge.levels);
          edge.addTo (out, in.n);
      } },
    { "leaveMono",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          EdgeOutputs<float> edge { { in.d, in.e } };
          l.leaveMono (in.x, edge.channels[0], edge.mono, in.n, edge.levels);
          edge.addTo (out, in.n);
      } },
    { "driveChannel",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          l.driveChannel (in.x, in.n, 0.42);
          out.add (in.x, in.n);
      } },
    { "anyBeyond",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          // The limits are chosen around the amplitudes. At 0.1 no finite sample reaches 0.5 or
          // its half, 0.25, while 1.0e9 and its half lie above even the 1.0e7 amplitude, so both
          // answers of the loop come up.
          for (const double t : { 0.5, 2.0, 1.0e9 })
              out.add (l.anyBeyond (in.x, in.y, in.n, t, 0.5 * t) ? 1u : 0u);
      } },
    { "scaleThrice",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          // The loop takes arrays of channel pointers, destinations first, then the number of
          // channels and the samples in each.
          double* const ys[] = { in.y };
          double* const xs[] = { in.x };
          l.scaleThrice (ys, xs, 1, in.n, 0.125, -0.7943, 7.9433);
          out.add (in.y, in.n);
          // Destination and source are the same array here, so a build must also give the right
          // bits when it works in place.
          l.scaleThrice (xs, xs, 1, in.n, 1.0e-3, 3.3, 1.0);
          out.add (in.x, in.n);
          // Two channels in one call, each as alone.
          double* const both[] = { in.x, in.y };
          l.scaleThrice (both, both, 2, in.n, 0.5, 1.1, 3.0);
          out.add (in.x, in.n);
          out.add (in.y, in.n);
      } },
    { "addBranchDifference",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          double dry[Inputs::kCapacity];
          // The first call writes over in.x, so the dry signal needs its own copy to keep the
          // values from before.
          std::copy (in.x, in.x + in.n, dry);
          l.addBranchDifference (in.x, in.y, dry, in.n, 0.74);
          out.add (in.x, in.n);
          // This time the dry argument is the destination itself, which each build has to handle
          // alike. in.x already holds the first call's result.
          l.addBranchDifference (in.y, in.x, in.y, in.n, 1.3);
          out.add (in.y, in.n);
      } },
    { "cubicBlendHeld",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          // The held form takes one amount for the whole block, where cubicBlend reads one per
          // sample from d. The second call tries the top of the range, 1.0f.
          l.cubicBlendHeld (in.x, in.d[0], in.n);
          out.add (in.x, in.n);
          l.cubicBlendHeld (in.y, 1.0f, in.n);
          out.add (in.y, in.n);
      } },
    { "anyBeyondHeld",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          for (const double t : { 0.5, 2.0, 1.0e9 })
              out.add (l.anyBeyondHeld (in.x, 1.7, in.n, t, 0.5 * t) ? 1u : 0u);
      } },
    { "foldBlendHeld",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          l.foldBlendHeld (in.x, in.d[1], in.e, in.y, in.n);
          out.add (in.x, in.n);
      } },
    { "foldShapeHeld",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          // Both arrays are outputs, and this e is separate from in.e. They can stay uninitialised
          // because only the first n entries, which the loop fills, are recorded.
          float u[Inputs::kCapacity], e[Inputs::kCapacity];
          for (const float d : { in.d[2], 0.3f, 1.0f })
          {
              l.foldShapeHeld (in.x, d, u, e, in.n);
              out.add (u, in.n);
              out.add (e, in.n);
          }
      } },
    { "cubicBlend",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          l.cubicBlend (in.x, in.d, in.n);
          out.add (in.x, in.n);
      } },
    { "foldBlend",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          l.foldBlend (in.x, in.d, in.e, in.y, in.n);
          out.add (in.x, in.n);
      } },
    { "foldShape",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          float u[Inputs::kCapacity], e[Inputs::kCapacity];
          l.foldShape (in.x, in.d, u, e, in.n);
          out.add (u, in.n);
          out.add (e, in.n);
      } },
    { "parallelHeld",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          for (const int staged : { 0, 1, 2 })
              for (const bool cubic : { false, true })
              {
                  // The state is made inside both loops, so each of the six combinations starts
                  // from the same trackers and none inherits what the one before left.
                  auto h = heldParallelCase (staged, cubic);
                  double left[Inputs::kCapacity], right[Inputs::kCapacity];
                  std::copy (in.x, in.x + in.n, left);
                  std::copy (in.y, in.y + in.n, right);
                  double* x[2] = { left, right };
                  l.parallelHeld (x, in.n, h);
                  out.add (left, in.n);
                  out.add (right, in.n);
                  // The trackers carry over to the next block, so a difference here would be heard
                  // later even if this block's samples agreed.
                  out.add (h.trackerState, 2);
              }
      } },
    { "parallelHeldMono",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          for (const int staged : { 0, 1, 2 })
              for (const bool cubic : { false, true })
              {
                  auto h = heldParallelCase (staged, cubic);
                  double x[Inputs::kCapacity];
                  // The loop works in place, so each combination needs a new copy of the untouched
                  // input.
                  std::copy (in.x, in.x + in.n, x);
                  l.parallelHeldMono (x, in.n, h);
                  out.add (x, in.n);
                  out.add (h.trackerState, 2);
              }
      } },
    { "soundBits",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          out.add (l.soundBits (in.x, in.n));
          // Covers silence made of zeros with either sign, whose bits differ in the sign bit
          // alone. Five samples leave one over after vectors of two or four.
          const double zeros[] = { 0.0, -0.0, 0.0, -0.0, 0.0 };
          out.add (l.soundBits (zeros, 5));
      } },
    { "controlAndWeight",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          // Zeroed first, because addScratch also records rows that a loop may leave alone;
          // indeterminate memory there would make equal builds look different.
          transformer::Scratch t {};
          fillScratch (t, in);
          out.add (l.controlAndWeight (in.n, 1.5, 0.8, t) ? 1u : 0u);
          addScratch (out, t, in.n);
      } },
    { "tremorResidue",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          transformer::Scratch t {};
          fillScratch (t, in);
          l.tremorResidue (in.n, 2.5, std::tanh (0.1), 0.01, 1.0 / 2.5, t);
          addScratch (out, t, in.n);
      } },
    { "driveResidue",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          // The entries fall steadily from 1.0 at index 0 to 1 / 6.12, about 0.163, at index 512.
          // No two are equal, so reading a neighbouring entry shows in the output.
          std::vector<double> table (513);
          for (size_t i = 0; i < table.size(); ++i)
              table[i] = 1.0 / (1.0 + 0.01 * (double) i);
          transformer::Scratch t {};
          fillScratch (t, in);
          l.driveResidue (in.n, 2.5, 2.5 * 1.5707963267948966, std::tanh (0.1), 1.0 / 2.5, table.data(), t);
          addScratch (out, t, in.n);
      } },
    { "tremorPassing",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          // Filled by position, so adding or reordering fields in ChunkCoefficients changes which
          // value goes where.
          const transformer::ChunkCoefficients k { 0.05, -0.05, -1.9, 0.91, 0.9999, 0.99995, 0.0, 0.999 };
          for (const int lanes : { 1, 2 })
          {
              transformer::PairState st {};
              // Some state of each channel starts away from zero, so a build that ignores or swaps
              // the incoming state gives other bits than the baseline.
              st.s1[0] = 0.01;
              st.s2[1] = -0.02;
              st.env[0] = 0.3;
              st.hp[1] = 0.001;
              st.prevResidue[0] = -0.002;
              transformer::Scratch t {};
              double left[Inputs::kCapacity], right[Inputs::kCapacity];
              std::copy (in.x, in.x + in.n, left);
              std::copy (in.y, in.y + in.n, right);
              double* x[2] = { left, right };
              l.tremorPassing (k, 2.5, std::tanh (0.15), 1.0 / 2.5, x, lanes, in.n, t, st);
              out.add (left, in.n);
              // Recorded with one lane as well, where the right channel is a plain copy of in.y
              // unless the loop writes to it.
              out.add (right, in.n);
              // With two lanes w and r are read over both, so at n = 64 each must hold 128
              // entries.
              out.add (t.w, lanes * in.n);
              out.add (t.r, lanes * in.n);
              for (const double* field : { st.s1, st.s2, st.env, st.amp, st.z1, st.z2, st.prevResidue, st.hp })
                  out.add (field, 2);
          }
      } },
    { "bellCoefficients",
      [] (const VectorLoops& l, Inputs& in, Bits& out)
      {
          for (const bool holds : { false, true })
          {
              // Each value of holds gets its own refilled scratch, so the second pass does not
              // start from the first one's coefficients.
              transformer::Scratch t {};
              fillScratch (t, in);
              l.bellCoefficients (in.n, -3.0, 6.0, 0.9, 0.2, holds, t);
              addScratch (out, t, in.n);
          }
      } },
};

// Strings all 6 * 6 = 36 combinations of length and amplitude into one Bits. Inputs are rebuilt
// for each, which undoes what the previous call wrote over and keeps the runs for different tables
// comparable.
Bits runOver (const LoopCase& c, const VectorLoops& loops)
{
    Bits bits;
    for (const int n : kLengths)
        for (const double amplitude : kAmplitudes)
        {
            Inputs in (n, amplitude);
            c.run (loops, in, bits);
        }
    return bits;
}

} // namespace

// The parameterised tests run under the name Loops/VectorLoopLevels, apart from the plain TEST
// entries below, which share this name but do not use the fixture.
class VectorLoopLevels : public ::testing::TestWithParam<LoopCase>
{
};

TEST_P (VectorLoopLevels, EveryLevelGivesTheBaselineBits)
{
    const auto& c = GetParam();
    const Bits baseline = runOver (c, vectorLoopsSse2);
    // A case that records nothing would match itself at every level and pass without checking
    // anything.
    ASSERT_FALSE (baseline.words.empty());
    for (const auto level : t618test::simdLevels())
    {
        SCOPED_TRACE (t618test::nameOf (level));
        EXPECT_EQ (runOver (c, VectorLoops::forLevel (level)).words, baseline.words);
    }
}

INSTANTIATE_TEST_SUITE_P (Loops, VectorLoopLevels, ::testing::ValuesIn (kLoops), t618test::PrintedName {});

TEST (VectorLoopLevels, TheChosenTableIsTheWidestLevels)
{
    // Relies on simdLevels() listing the levels from narrowest to widest.
    const auto widest = t618test::simdLevels().back();
    // Addresses are compared, not contents: the lookups must return the very table objects and not
    // copies.
    EXPECT_EQ (&VectorLoops::chosen(), &VectorLoops::forLevel (widest));
    EXPECT_EQ (&VectorLoops::forLevel (Level::sse2), &vectorLoopsSse2);
    EXPECT_EQ (&VectorLoops::forLevel (Level::avx2), &vectorLoopsAvx2);
    EXPECT_EQ (&VectorLoops::forLevel (Level::avx512), &vectorLoopsAvx512);
}

TEST (VectorLoopLevels, EveryLevelFillsEveryEntry)
{
    // The tables hold function pointers alone, and each file sets them by name: one
    // it forgets stays null.
    constexpr size_t entries = sizeof (VectorLoops) / sizeof (void (*)());
    static_assert (entries * sizeof (void (*)()) == sizeof (VectorLoops));
    for (const auto level : { Level::sse2, Level::avx2, Level::avx512 })
    {
        SCOPED_TRACE (t618test::nameOf (level));
        std::uintptr_t words[entries];
        // Only copies the table's bytes and calls nothing through it, which is why all three
        // levels can be looked at even where the processor cannot run them.
        std::memcpy (words, &VectorLoops::forLevel (level), sizeof words);
        for (size_t i = 0; i < entries; ++i)
            EXPECT_NE (words[i], 0u) << "entry " << i;
    }
}

//==============================================================================
// The meters' one pass: the sums a plain loop makes in sample order and the
// largest magnitude, however the block is split into stretches.
namespace
{
/** Two channels of n samples with magnitudes over many octaves, so the order of
    the additions shows in the sums; drawn frame by frame. */
template <typename Sample>
void fillOverOctaves (std::mt19937& random, std::vector<Sample>& left, std::vector<Sample>& right, int n)
{
    // Magnitudes reach up to 2^30 and their squares up to 2^60. A double sum between 2^59 and 2^60
    // moves in steps of 2^7, so adding a square below 2^6 leaves it unchanged; adding the small
    // ones first would give another total.
    std::uniform_real_distribution<Sample> signal (-1, 1), scale (-30, 30);
    left.resize ((size_t) n);
    right.resize ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        left[(size_t) i] = signal (random) * std::pow ((Sample) 2, scale (random));
        right[(size_t) i] = signal (random) * std::pow ((Sample) 2, scale (random));
    }
}

struct StereoReference
{
    double sum[2] { 0.0, 0.0 }, peak[2] { 0.0, 0.0 };

    StereoReference (const std::vector<double>& left, const std::vector<double>& right)
    {
        const std::vector<double>* channels[] = { &left, &right };
        for (int c = 0; c < 2; ++c)
            for (const double v : *channels[c])
            {
                // One running sum per channel, added strictly in sample order. A loop that kept
                // partial sums of one channel in several lanes and joined them at the end would
                // round differently.
                sum[c] += v * v;
                peak[c] = std::max (peak[c], std::abs (v));
            }
    }
};

} // namespace

TEST (MeasureStereo, SumsInSampleOrderAndTheLargestMagnitudeAtEveryLevel)
{
    std::mt19937 random (618);
    for (const int n : { 1, 2, 3, 7, 32, 33, 64, 257 })
    {
        std::vector<double> left, right;
        fillOverOctaves (random, left, right, n);
        if (n > 4)
        {
            left[1] = -0.0;
            // Its square makes the right channel's sum infinite, and the magnitude makes the peak
            // positive infinity.
            right[2] = -std::numeric_limits<double>::infinity();
        }
        const StereoReference reference (left, right);

        for (const auto level : t618test::simdLevels())
            for (const int stretch : { n, 1, 3, 16 })
            {
                SCOPED_TRACE (testing::Message() << t618test::nameOf (level) << " n " << n << " stretch " << stretch);
                // One s for all the stretches, since measureStereo continues from the levels it is
                // given. With n = 7 and stretch 3 the calls cover 3, 3 and 1 samples, and the
                // result must equal a single call over 7.
                StereoLevels s;
                for (int pos = 0; pos < n; pos += stretch)
                    VectorLoops::forLevel (level).measureStereo (left.data() + pos, right.data() + pos,
                                                                 std::min (stretch, n - pos), s);
                for (int c = 0; c < 2; ++c)
                {
                    EXPECT_EQ (bitsOf (s.sumSquares[c]), bitsOf (reference.sum[c])) << "channel " << c;
                    EXPECT_EQ (bitsOf (s.peak[c]), bitsOf (reference.peak[c])) << "channel " << c;
                }
            }
    }
}

TEST (MeasureStereo, ANaNSampleMakesItsChannelsSumNaN)
{
    // Nine samples leave one over after vectors of 2, 4 or 8. The right channel checks that the
    // NaN stays in its own channel: 0.25 squared is 0.0625, and nine of those add up to 0.5625
    // without rounding, so an exact comparison holds.
    std::vector<double> left (9, 0.5), right (9, -0.25);
    left[4] = std::numeric_limits<double>::quiet_NaN();
    for (const auto level : t618test::simdLevels())
    {
        StereoLevels s;
        VectorLoops::forLevel (level).measureStereo (left.data(), right.data(), 9, s);
        EXPECT_TRUE (std::isnan (s.sumSquares[0])) << t618test::nameOf (level);
        EXPECT_EQ (s.sumSquares[1], 9 * 0.0625) << t618test::nameOf (level);
    }
}

//==============================================================================
// The edges' one-pass loops leave what the separate loops leave, bit for bit.
namespace
{
// All the buffers of one way through the edges. The vectors start zeroed, so buffers that neither
// run writes, such as the narrow ones on the way in, compare equal.
struct EdgeRun
{
    std::vector<double> left, right;
    std::vector<float> narrowLeft, narrowRight, mono;
    StereoLevels levels;

    explicit EdgeRun (int n)
        : left ((size_t) n), right ((size_t) n), narrowLeft ((size_t) n), narrowRight ((size_t) n), mono ((size_t) n)
    {
    }

    void expectSameAs (const EdgeRun& o) const
    {
        for (size_t i = 0; i < left.size(); ++i)
        {
            // ASSERT leaves only this function at the first differing sample, which avoids a flood
            // of failures; the calling test goes on. It needs the function to return void.
            ASSERT_EQ (bitsOf (left[i]), bitsOf (o.left[i])) << "sample " << i;
            ASSERT_EQ (bitsOf (right[i]), bitsOf (o.right[i])) << "sample " << i;
            ASSERT_EQ (bitsOf (narrowLeft[i]), bitsOf (o.narrowLeft[i])) << "sample " << i;
            ASSERT_EQ (bitsOf (narrowRight[i]), bitsOf (o.narrowRight[i])) << "sample " << i;
            ASSERT_EQ (bitsOf (mono[i]), bitsOf (o.mono[i])) << "sample " << i;
        }
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (bitsOf (levels.sumSquares[c]), bitsOf (o.levels.sumSquares[c])) << "channel " << c;
            EXPECT_EQ (bitsOf (levels.peak[c]), bitsOf (o.levels.peak[c])) << "channel " << c;
        }
    }
};
} // namespace

TEST (EdgeLoops, OnePassInOrOutGivesTheSeparateLoopsBits)
{
    std::mt19937 random (618);
    for (const int n : { 1, 2, 3, 5, 7, 8, 32, 33, 64, 257 })
    {
        std::vector<float> inLeft, inRight;
        fillOverOctaves (random, inLeft, inRight, n);
        if (n > 4)
        {
            inLeft[1] = -0.0f;
            inRight[3] = std::numeric_limits<float>::infinity();
        }
        for (const auto level : t618test::simdLevels())
        {
            SCOPED_TRACE (testing::Message() << t618test::nameOf (level) << " n " << n);
            // Both runs use the same level's table, so this compares loops within one build; the
            // suite above ties the levels to each other.
            const auto& loops = VectorLoops::forLevel (level);

            EdgeRun separate (n), onePass (n);
            loops.widenSamples (inLeft.data(), separate.left.data(), n);
            loops.widenSamples (inRight.data(), separate.right.data(), n);
            loops.measureStereo (separate.left.data(), separate.right.data(), n, separate.levels);
            loops.monoMix (separate.left.data(), separate.right.data(), separate.mono.data(), n);
            double* wide[] = { onePass.left.data(), onePass.right.data() };
            // Does in one pass what the four calls above did: widens both channels, measures them
            // and writes the mono mix.
            loops.enterStereo (inLeft.data(), inRight.data(), wide, onePass.mono.data(), n, onePass.levels);
            onePass.expectSameAs (separate);

            // Out again, from doubles that do not fit a float exactly.
            for (int i = 0; i < n; ++i)
                separate.left[(size_t) i] = onePass.left[(size_t) i] *= 1.0 + 1.0e-9;
            // The levels would otherwise go on adding to those from the way in. Only the left
            // channel was scaled: by 1.0e-9 of its value, which a double can hold and a float
            // cannot, so narrowing it has to round. The right channel still fits a float exactly.
            separate.levels = onePass.levels = {};
            loops.measureStereo (separate.left.data(), separate.right.data(), n, separate.levels);
            // The mix is made from the doubles, before narrowing, and leaveStereo has to do the
            // same to match.
            loops.monoMix (separate.left.data(), separate.right.data(), separate.mono.data(), n);
            loops.narrowSamples (separate.left.data(), separate.narrowLeft.data(), n);
            loops.narrowSamples (separate.right.data(), separate.narrowRight.data(), n);
            float* narrow[] = { onePass.narrowLeft.data(), onePass.narrowRight.data() };
            loops.leaveStereo (onePass.left.data(), onePass.right.data(), narrow, onePass.mono.data(), n,
                               onePass.levels);
            onePass.expectSameAs (separate);
        }
    }
}

// The same for one channel: its levels in lane 0, the mix the channel itself.
TEST (EdgeLoops, OnePassOfOneChannelGivesTheSeparateLoopsBits)
{
    std::mt19937 random (619);
    for (const int n : { 1, 2, 3, 5, 8, 32, 33, 257 })
    {
        std::vector<float> in, unused;
        // The helper fills two channels; the second is drawn and then ignored.
        fillOverOctaves (random, in, unused, n);
        if (n > 4)
        {
            in[1] = -0.0f;
            in[3] = std::numeric_limits<float>::infinity();
        }
        for (const auto level : t618test::simdLevels())
        {
            SCOPED_TRACE (testing::Message() << t618test::nameOf (level) << " n " << n);
            const auto& loops = VectorLoops::forLevel (level);

            EdgeRun separate (n), onePass (n);
            loops.widenSamples (in.data(), separate.left.data(), n);
            loops.measureStereo (separate.left.data(), separate.left.data(), n, separate.levels);
            // measureStereo needs two channels, so the one channel is passed twice and its copy in
            // lane 1 cleared. The mono loops are expected to leave that lane at zero.
            separate.levels.sumSquares[1] = separate.levels.peak[1] = 0.0;
            std::copy (in.begin(), in.end(), separate.mono.begin());
            loops.enterMono (in.data(), onePass.left.data(), onePass.mono.data(), n, onePass.levels);
            onePass.expectSameAs (separate);

            // Out again, from doubles that do not fit a float exactly, in two stretches.
            for (int i = 0; i < n; ++i)
                separate.left[(size_t) i] = onePass.left[(size_t) i] *= 1.0 + 1.0e-9;
            separate.levels = onePass.levels = {};
            loops.measureStereo (separate.left.data(), separate.left.data(), n, separate.levels);
            separate.levels.sumSquares[1] = separate.levels.peak[1] = 0.0;
            loops.narrowSamples (separate.left.data(), separate.narrowLeft.data(), n);
            // On the way out the mono mix is the channel after narrowing, so the two float buffers
            // must hold the same bits.
            separate.mono = separate.narrowLeft;
            // For n = 33 the calls cover 16 and 17 samples. For n = 1 the first call gets zero
            // samples and must leave the levels as they are.
            const int first = n / 2;
            loops.leaveMono (onePass.left.data(), onePass.narrowLeft.data(), onePass.mono.data(), first,
                             onePass.levels);
            loops.leaveMono (onePass.left.data() + first, onePass.narrowLeft.data() + first,
                             onePass.mono.data() + first, n - first, onePass.levels);
            onePass.expectSameAs (separate);
        }
    }
}

// A mono instance's parallel drive at rest: its one channel as the pair's first,
// bit for bit, and the second channel's tracker left where it was.
TEST (ParallelHeld, OneChannelGivesThePairsFirstChannel)
{
    for (const auto level : t618test::simdLevels())
        for (const int n : kLengths)
            for (const double amplitude : kAmplitudes)
                for (const int staged : { 0, 1, 2 })
                    for (const bool cubic : { false, true })
                    {
                        SCOPED_TRACE (testing::Message() << t618test::nameOf (level) << " n " << n << " amplitude "
                                                         << amplitude << " staged " << staged << " cubic " << cubic);
                        const auto& loops = VectorLoops::forLevel (level);
                        Inputs in (n, amplitude);
                        // one is copied from pair before either loop runs, so both start from the
                        // same trackers.
                        auto pair = heldParallelCase (staged, cubic), one = pair;
                        double left[Inputs::kCapacity], right[Inputs::kCapacity], mono[Inputs::kCapacity];
                        std::copy (in.x, in.x + n, left);
                        std::copy (in.y, in.y + n, right);
                        std::copy (in.x, in.x + n, mono);
                        double* x[2] = { left, right };
                        loops.parallelHeld (x, n, pair);
                        loops.parallelHeldMono (mono, n, one);
                        Bits expected, got;
                        expected.add (left, n);
                        expected.add (&pair.trackerState[0], 1);
                        // Taken from a newly built case, since pair's second tracker has already
                        // moved on. The mono loop must leave its own at this starting value.
                        const double untouched = heldParallelCase (staged, cubic).trackerState[1];
                        expected.add (&untouched, 1);
                        // Added in the same order as expected: the samples, then tracker 0, then
                        // tracker 1.
                        got.add (mono, n);
                        got.add (one.trackerState, 2);
                        EXPECT_EQ (got.words, expected.words);
                    }
}
