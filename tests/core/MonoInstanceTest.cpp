// A mono instance is the left channel of a stereo one: with DUAL MONO off the two
// channels of a stereo instance fed the same signal come out alike, and a mono
// instance fed that signal gives the same samples bit for bit (with DUAL MONO on,
// the left's), whatever path its blocks take, every random source seeded alike.
// Not with the Hammer on: there a mono instance comes out -63 to -71 dB away from
// the left channel.

#include <gtest/gtest.h>

#include "ProcessorRun.h"
#include "common/ProcessorValues.h"
#include "common/SimdLevels.h"
#include "core/PluginProcessor.h"
#include "model/Identifiers.h"

#include <limits>
#include <string>
#include <vector>

using namespace t618;
using namespace t618test;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kPreparedBlock = 64;
constexpr int kTotal = 9600; // 0.2 s: a bypass crossfade (20 ms) and back, and more

/** What happens at a sample of the run. */
struct Event
{
    long long at;
    const juce::String* id; // null: the sample is made non-finite instead
    float value;
};

struct Case
{
    const char* name;
    bool doublePrecision;
    std::vector<int> blocks; // cycled; a block above the prepared size is sliced
    std::vector<PlainSetting> settings;
    std::vector<Event> events;
    bool dualMono = false; // the stereo channels drift apart; mono follows the left
};

void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.name;
}

/** The same signal on every channel. */
double sameOnEveryChannel (int, long long i)
{
    return signalAt (0, i);
}

template <typename T>
std::vector<std::vector<double>> render (const Case& c, int channels)
{
    auto p = makeProcessor (kRate, kPreparedBlock, channels, c.settings);
    p->getChains().getMain().seedRandomSources (77); // the drifting filters' sources too
    std::vector<std::vector<double>> out ((size_t) channels);
    juce::AudioBuffer<T> b (channels, kPreparedBlock);
    juce::MidiBuffer midi;
    size_t nextEvent = 0;
    for (long long pos = 0, k = 0; pos < kTotal; ++k)
    {
        const int n = (int) std::min<long long> (c.blocks[(size_t) k % c.blocks.size()], kTotal - pos);
        b.setSize (channels, n, false, false, true);
        fill (b, pos, &sameOnEveryChannel);
        for (; nextEvent < c.events.size() && c.events[nextEvent].at < pos + n; ++nextEvent)
        {
            const auto& e = c.events[nextEvent];
            if (e.id != nullptr)
                setPlain (*p, *e.id, e.value);
            else
                for (int ch = 0; ch < channels; ++ch)
                    b.setSample (ch, (int) (e.at - pos), (T) std::numeric_limits<double>::quiet_NaN());
        }
        p->processBlock (b, midi);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                out[(size_t) ch].push_back ((double) b.getSample (ch, i));
        pos += n;
    }
    return out;
}

class MonoInstance : public ::testing::TestWithParam<Case>
{
};
} // namespace

TEST_P (MonoInstance, GivesTheLeftChannelOfAStereoInstance)
{
    const auto& c = GetParam();
    for (const auto level : simdLevels())
    {
        SCOPED_TRACE (nameOf (level));
        const ScopedSimdLevel forced (level);
        const auto stereo = c.doublePrecision ? render<double> (c, 2) : render<float> (c, 2);
        const auto mono = c.doublePrecision ? render<double> (c, 1) : render<float> (c, 1);
        ASSERT_EQ (mono[0].size(), stereo[0].size());
        for (size_t i = 0; i < mono[0].size(); ++i)
        {
            if (! c.dualMono)
            {
                ASSERT_EQ (stereo[1][i], stereo[0][i]) << "stereo, sample " << i;
            }
            ASSERT_EQ (mono[0][i], stereo[0][i]) << "sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Paths, MonoInstance,
    ::testing::Values (
        Case { "FloatDefaults", false, { 32 }, {}, {} },
        Case { "FloatIrregularBlocks", false, { 1, 17, 5, 64, 3, 200 }, {}, {} },
        Case { "DoubleDefaults", true, { 64, 7 }, {}, {} },
        Case { "BypassCrossfadesShortBlocks",
               false,
               { 1, 7, 17, 3 },
               {},
               { { 1000, &ids::bypassBtn, 1.0f }, { 4000, &ids::bypassBtn, 0.0f } } },
        Case { "BypassCrossfadesWithTheMixDown",
               false,
               { 13, 64 },
               { { &ids::mixSldr, 40.0f } },
               { { 1000, &ids::bypassBtn, 1.0f }, { 4000, &ids::bypassBtn, 0.0f } } },
        Case { "NonFiniteInput", false, { 32, 200 }, {}, { { 2000, nullptr, 0.0f }, { 5000, nullptr, 0.0f } } },
        Case { "DoubleNonFiniteInput", true, { 32 }, {}, { { 2000, nullptr, 0.0f } } },
        Case { "BandsBoostedOversampledVoiced",
               false,
               { 32, 11 },
               { { &ids::eq1GainSldr, 9.0f },
                 { &ids::eq2GainSldr, -6.0f },
                 { &ids::eq3GainSldr, 4.0f },
                 { &ids::eq4GainSldr, 12.0f },
                 { &ids::osBtn, 1.0f },
                 { &ids::voicingSldr, 60.0f } },
               { { 3000, &ids::eq2GainSldr, 6.0f } } },
        Case { "DualMonoFollowsTheLeft", false, { 32 }, { { &ids::dualMonoBtn, 1.0f } }, {}, true }),
    [] (const ::testing::TestParamInfo<Case>& p) { return std::string (p.param.name); });
