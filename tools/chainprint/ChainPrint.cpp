// Prints a fingerprint of the chain's output for a fixed set of settings, rates
// and block sizes, with seeded drift and a stepped clock. Two builds whose
// fingerprints match produce bit-identical audio: run it before and after a
// refactor of the chain and compare the two listings line by line.
//
//   t618_chainprint > before.txt   (then, after the change)   t618_chainprint | diff before.txt -
//
// With --write-reference it writes today's output as the reference data the
// core tests compare against (ChainReferenceTest), instead of printing:
//
//   t618_chainprint --write-reference tests/core/data/chain-reference
//
// For every setting and rate, <setting>-<rate>.f32 holds the reference frames of
// the render (see referenceFrames: both channels interleaved), and
// curve-<setting>-<rate>.f32 the 4096 magnitudes of the measured EQ curve; both
// float32, little-endian. Write them only when the sound is meant to change.

#include "tools/chainprint/ChainRender.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

using namespace t618;
using namespace t618::chainprint;

namespace
{
void printFingerprints()
{
    for (const auto& s : settings())
        for (const auto& r : runs)
        {
            const auto out = render (s, r);
            std::uint64_t hash = 1469598103934665603ull;
            double peak = 0.0;
            // Block by block, the left channel's samples then the right's.
            for (size_t pos = 0; pos < out[0].size(); pos += (size_t) r.block)
            {
                const size_t end = std::min (out[0].size(), pos + (size_t) r.block);
                for (const auto& channel : out)
                    for (size_t i = pos; i < end; ++i)
                    {
                        const double v = channel[i];
                        std::uint64_t bits;
                        std::memcpy (&bits, &v, sizeof bits);
                        hash = (hash ^ bits) * 1099511628211ull;
                        peak = std::max (peak, std::abs (v));
                    }
            }
            std::printf ("%-18s %6.0f %5d %016" PRIx64 " peak %.6f\n", s.name, r.rate, r.block, hash, peak);
        }
}

bool writeFloats (const juce::File& file, const std::vector<float>& values)
{
    // float32, little-endian, whatever the machine.
    juce::MemoryOutputStream data;
    for (const float v : values)
        data.writeFloat (v);
    return file.replaceWithData (data.getData(), data.getDataSize());
}

int writeReference (const juce::File& folder)
{
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    size_t bytes = 0;
    for (const auto& s : settings())
        for (const auto& r : runs)
        {
            const auto out = render (s, r);
            std::vector<float> frames;
            for (const int i : referenceFrames (r))
                for (const auto& channel : out)
                    frames.push_back ((float) channel[(size_t) i]);

            const auto curve = measureCurve (s, r);
            const std::vector<float> magnitudes (curve.begin(), curve.end());

            const auto name = referenceName (s, r.rate);
            if (! writeFloats (folder.getChildFile (name + ".f32"), frames)
                || ! writeFloats (folder.getChildFile ("curve-" + name + ".f32"), magnitudes))
            {
                std::fprintf (stderr, "cannot write %s\n", name.c_str());
                return 1;
            }
            bytes += 4 * (frames.size() + magnitudes.size());
        }
    std::printf ("wrote %zu bytes of reference data to %s\n", bytes, folder.getFullPathName().toRawUTF8());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc == 3 && std::strcmp (argv[1], "--write-reference") == 0)
        return writeReference (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    if (argc != 1)
    {
        std::fprintf (stderr, "usage: %s [--write-reference <folder>]\n", argv[0]);
        return 2;
    }
    printFingerprints();
    return 0;
}
