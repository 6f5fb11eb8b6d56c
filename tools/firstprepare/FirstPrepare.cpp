// What a host pays for each instance it adds, measured as a host meets it: every
// sample in a process of its own, so the new instance's memory comes fresh from the
// system (its first touch of each page is a page fault), as it does in a host whose
// earlier tracks keep theirs. (In one process that builds and drops instance after
// instance, each reuses pages an earlier one touched, and looks cheaper.)
//
//   t618_firstprepare [--rates 44100,96000,192000] [--samples <n>] [--block <n>]
//
// Each sample: a new process builds and prepares one instance first (what is done
// once per process: the settings file, shared tables), keeps it, builds a second
// and times that one's prepareToPlay: the CPU time of the preparing thread (page
// faults included) and its minor page faults. Prints, for each rate, the median and
// the range of the samples. Pin it (taskset -c 5) on a shared machine.

#include "core/PluginProcessor.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace t618;

namespace
{
double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return 1.0e3 * (double) t.tv_sec + 1.0e-6 * (double) t.tv_nsec;
}

long threadMinorFaults()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

std::unique_ptr<core::PluginProcessor> makeInstance (double rate, int block)
{
    auto p = std::make_unique<core::PluginProcessor>();
    p->setRateAndBufferSizeDetails (rate, block);
    return p;
}

/** One sample, in the process that runs it: prints "<cpu ms> <faults>". */
int runSample (double rate, int block)
{
    auto first = makeInstance (rate, block);
    first->prepareToPlay (rate, block);

    auto p = makeInstance (rate, block);
    const long faults0 = threadMinorFaults();
    const double cpu0 = threadCpuMs();
    p->prepareToPlay (rate, block);
    const double cpu = threadCpuMs() - cpu0;
    const long faults = threadMinorFaults() - faults0;
    std::printf ("%.3f %ld\n", cpu, faults);
    return 0;
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    const auto n = v.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    const auto value = [&] (const char* name, const juce::String& fallback)
    {
        const int i = args.indexOf (name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const int block = value ("--block", "512").getIntValue();

    if (args.contains ("--sample"))
        return runSample (value ("--sample", "48000").getDoubleValue(), block);

    juce::StringArray rates;
    rates.addTokens (value ("--rates", "44100,96000,192000"), ",", {});
    const int samples = juce::jmax (1, value ("--samples", "15").getIntValue());
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    for (const auto& rate : rates)
    {
        std::vector<double> cpu, faults;
        for (int s = 0; s < samples; ++s)
        {
            juce::ChildProcess child;
            if (! child.start (juce::StringArray { self, "--sample", rate, "--block", juce::String (block) }))
                return 1;
            const auto output = juce::StringArray::fromTokens (child.readAllProcessOutput().trim(), " ", {});
            if (child.getExitCode() != 0 || output.size() != 2)
                return 1;
            cpu.push_back (output[0].getDoubleValue());
            faults.push_back (output[1].getDoubleValue());
        }
        std::printf ("rate %s: prepare_cpu_ms median %.1f (%.1f-%.1f), page faults median %.0f (%.0f-%.0f), %d "
                     "processes\n",
                     rate.toRawUTF8(), median (cpu), *std::min_element (cpu.begin(), cpu.end()),
                     *std::max_element (cpu.begin(), cpu.end()), median (faults),
                     *std::min_element (faults.begin(), faults.end()), *std::max_element (faults.begin(), faults.end()),
                     samples);
    }
    return 0;
}
