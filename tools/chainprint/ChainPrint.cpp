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
//
// With --write-sequences it writes the automation sequences (AutomationRender.h)
// as the reference data of ChainSequenceTest: <sequence>.f32 holds the reference
// frames of the sequence (see sequenceFrames: its channels interleaved).
//
//   t618_chainprint --write-sequences tests/core/data/chain-sequences
//
// To compare two builds over many more runs than the tests keep, write every frame
// of the table's sequences and of N seeded random ones (seeds 1 to N, 288 unless
// told) with the one build, and compare with the other, which lists every run that
// differs by more than -100 dBFS, the worst first:
//
//   old/t618_chainprint --write-runs /tmp/runs --count 288
//   new/t618_chainprint --compare-runs /tmp/runs --count 288
//
// --describe-runs [--count N] lists what each of those runs does.

#include "tools/chainprint/AutomationRender.h"
#include "tools/chainprint/ChainRender.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

/** Writes <name>.f32 into the folder; says so on stderr where it cannot. */
bool writeFloats (const juce::File& folder, const std::string& name, const std::vector<float>& values)
{
    // float32, little-endian, whatever the machine.
    juce::MemoryOutputStream data;
    for (const float v : values)
        data.writeFloat (v);
    if (folder.getChildFile (name + ".f32").replaceWithData (data.getData(), data.getDataSize()))
        return true;
    std::fprintf (stderr, "cannot write %s\n", name.c_str());
    return false;
}

/** Creates the folder the data goes into; says so on stderr where it cannot. */
bool createFolder (const juce::File& folder)
{
    if (folder.createDirectory())
        return true;
    std::fprintf (stderr, "cannot create %s\n", folder.getFullPathName().toRawUTF8());
    return false;
}

int writeReference (const juce::File& folder)
{
    if (! createFolder (folder))
        return 1;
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
            if (! writeFloats (folder, name, frames) || ! writeFloats (folder, "curve-" + name, magnitudes))
                return 1;
            bytes += 4 * (frames.size() + magnitudes.size());
        }
    std::printf ("wrote %zu bytes of reference data to %s\n", bytes, folder.getFullPathName().toRawUTF8());
    return 0;
}

int writeSequences (const juce::File& folder)
{
    if (! createFolder (folder))
        return 1;
    size_t bytes = 0;
    for (const auto& s : sequences())
    {
        const auto out = renderSequence (s);
        std::vector<float> frames;
        for (const int i : sequenceFrames (s, out))
            for (int ch = 0; ch < out.channels; ++ch)
                frames.push_back ((float) out.at (i, ch));
        if (! writeFloats (folder, s.name, frames))
            return 1;
        bytes += 4 * frames.size();
    }
    std::printf ("wrote %zu bytes of sequence data to %s\n", bytes, folder.getFullPathName().toRawUTF8());
    return 0;
}

/** The table's sequences, then the random ones of seeds 1 to count. */
std::vector<Sequence> comparisonRuns (int count)
{
    auto runs = sequences();
    for (int seed = 1; seed <= count; ++seed)
        runs.push_back (randomSequence (seed));
    return runs;
}

int writeRuns (const juce::File& folder, int count)
{
    if (! createFolder (folder))
        return 1;
    for (const auto& s : comparisonRuns (count))
    {
        const auto out = renderSequence (s);
        const std::vector<float> samples (out.samples.begin(), out.samples.end());
        if (! writeFloats (folder, s.name, samples))
            return 1;
    }
    std::printf ("wrote every frame of %zu runs to %s\n", sequences().size() + (size_t) count,
                 folder.getFullPathName().toRawUTF8());
    return 0;
}

/** What each run does: its setup, starting values and events. */
int describeRuns (int count)
{
    for (const auto& s : comparisonRuns (count))
    {
        std::printf ("%s: %s\n", s.name.c_str(), describe (s).c_str());
        if (! s.initial.empty())
            std::printf ("    start: %s\n", describe (setAt (0.0, s.initial)).c_str());
        for (const auto& e : s.events)
            std::printf ("    %.3f s: %s\n", e.at, describe (e).c_str());
    }
    return 0;
}

struct RunDifference
{
    std::string name, setup, firstEvent;
    double peakDb = -1000.0;
    int peakFrame = -1, firstFrame = -1, firstChannel = 0;
    double firstDb = -1000.0;
};

constexpr double nullLimitDbfs = -100.0;

double toDb (double x)
{
    return x > 0.0 ? 20.0 * std::log10 (x) : -1000.0;
}

RunDifference compareRun (const Sequence& s, const juce::File& file)
{
    RunDifference d;
    d.name = s.name;
    d.setup = describe (s);
    const auto out = renderSequence (s);
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() != 4 * out.samples.size())
    {
        d.peakDb = 1000.0;
        d.firstEvent = "stored run missing or of another length";
        return d;
    }
    juce::MemoryInputStream in (bytes, false);
    const double limit = std::pow (10.0, nullLimitDbfs / 20.0);
    double peak = 0.0;
    for (int i = 0; i < out.frames(); ++i)
        for (int ch = 0; ch < out.channels; ++ch)
        {
            const double diff = std::abs (out.at (i, ch) - (double) in.readFloat());
            if (! (diff <= peak)) // NaN counts as the largest difference
            {
                peak = std::isnan (diff) ? 1.0e300 : diff;
                d.peakFrame = i;
            }
            if (d.firstFrame < 0 && ! (diff <= limit))
            {
                d.firstFrame = i;
                d.firstChannel = ch;
                d.firstDb = toDb (std::isnan (diff) ? 1.0e300 : diff);
            }
        }
    d.peakDb = toDb (peak);
    if (d.firstFrame >= 0)
    {
        // The last event at or before the first difference.
        d.firstEvent = "before any event";
        for (size_t k = 0; k < out.appliedAt.size() && out.appliedAt[k] <= d.firstFrame; ++k)
            d.firstEvent = "after " + describe (s.events[k]) + " at frame " + std::to_string (out.appliedAt[k]);
    }
    return d;
}

int compareRuns (const juce::File& folder, int count)
{
    std::vector<RunDifference> beyond;
    int randomBeyond = 0;
    const auto runs = comparisonRuns (count);
    for (size_t i = 0; i < runs.size(); ++i)
    {
        // A random run the table keeps too is compared once.
        const auto same =
            std::find_if (beyond.begin(), beyond.end(), [&] (const auto& b) { return b.name == runs[i].name; });
        const bool inTable = i < sequences().size();
        if (! inTable && same != beyond.end())
        {
            ++randomBeyond;
            continue;
        }
        const auto d = compareRun (runs[i], folder.getChildFile (runs[i].name + ".f32"));
        if (inTable)
            std::printf ("%-36s peak %8.1f dBFS%s\n", d.name.c_str(), d.peakDb,
                         d.peakDb > nullLimitDbfs ? "  BEYOND" : "");
        if (d.peakDb > nullLimitDbfs)
        {
            randomBeyond += inTable ? 0 : 1;
            beyond.push_back (d);
        }
    }
    std::printf ("\n%d of %d random runs differ by more than %.0f dBFS\n", randomBeyond, count, nullLimitDbfs);
    std::sort (beyond.begin(), beyond.end(), [] (const auto& a, const auto& b) { return a.peakDb > b.peakDb; });
    for (const auto& d : beyond)
        std::printf ("%-36s peak %8.1f dBFS at frame %d; first beyond at frame %d (channel %d, %.1f dBFS) %s\n"
                     "%36s (%s)\n",
                     d.name.c_str(), d.peakDb, d.peakFrame, d.firstFrame, d.firstChannel, d.firstDb,
                     d.firstEvent.c_str(), "", d.setup.c_str());
    return beyond.empty() ? 0 : 3;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folderArg = [&] { return juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]); };
    const bool counted = argc == 5 && std::strcmp (argv[3], "--count") == 0;
    const int count = counted ? std::atoi (argv[4]) : 288;
    if (argc == 3 && std::strcmp (argv[1], "--write-reference") == 0)
        return writeReference (folderArg());
    if (argc == 3 && std::strcmp (argv[1], "--write-sequences") == 0)
        return writeSequences (folderArg());
    if ((argc == 3 || counted) && std::strcmp (argv[1], "--write-runs") == 0)
        return writeRuns (folderArg(), count);
    if ((argc == 3 || counted) && std::strcmp (argv[1], "--compare-runs") == 0)
        return compareRuns (folderArg(), count);
    if ((argc == 2 || (argc == 4 && std::strcmp (argv[2], "--count") == 0))
        && std::strcmp (argv[1], "--describe-runs") == 0)
        return describeRuns (argc == 4 ? std::atoi (argv[3]) : 288);
    if (argc != 1)
    {
        std::fprintf (stderr,
                      "usage: %s [--write-reference <folder> | --write-sequences <folder> |\n"
                      "          --write-runs <folder> [--count N] | --compare-runs <folder> [--count N] |\n"
                      "          --describe-runs [--count N]]\n",
                      argv[0]);
        return 2;
    }
    printFingerprints();
    return 0;
}
