// What a host pays for each instance it adds, measured as a host meets it: every
// sample in a process of its own, so the new instance's memory comes fresh from the
// system (its first touch of each page is a page fault), as it does in a host whose
// earlier tracks keep theirs. (In one process that builds and drops instance after
// instance, each reuses pages an earlier one touched, and looks cheaper.)
//
//   t618_firstprepare [--rates 44100,96000,192000] [--samples <n>] [--block <n>] [--hosted [<bundle>]]
//
// Each sample: a new process builds and prepares one instance first (what is done
// once per process: the settings file, shared tables) and runs a second of noise
// through it on a thread of its own (the host's audio thread: its stack, and the
// code of the audio path, are then in memory); it keeps that instance, builds a
// second and times that one's prepareToPlay: the CPU time of the preparing thread
// (page faults included) and its minor page faults. The audio thread then runs the
// second instance's first second of noise, counting its own minor page faults:
// each is a first touch of memory the preparation left untouched, which on the
// audio thread can wait on the process's memory map. Prints, for each rate, the
// median and the range of the samples. Pin it (taskset -c 5) on a shared machine.
//
// With --hosted the instances are the built bundle's, loaded and prepared through
// the framework's VST 3 hosting as a host built on it does (the bundle beside this
// tool, or --hosted <path>): its prepareToPlay then includes the wrapper's own work
// (processing set-up, activation, its buffers).

#include "core/PluginProcessor.h"
#include "tools/common/SeededNoise.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <thread>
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

/** Makes the instances: the processor itself, or, given a bundle, that bundle's
    through the framework's VST 3 hosting. */
class InstanceMaker
{
public:
    explicit InstanceMaker (const juce::String& bundle)
    {
        if (bundle.isNotEmpty())
            format.findAllTypesForFile (found, bundle);
    }

    bool hosted() const noexcept { return ! found.isEmpty(); }

    std::unique_ptr<juce::AudioProcessor> make (double rate, int block)
    {
        if (! hosted())
        {
            auto p = std::make_unique<core::PluginProcessor>();
            p->setRateAndBufferSizeDetails (rate, block);
            return p;
        }
        juce::String error;
        return format.createInstanceFromDescription (*found.getFirst(), rate, block, error);
    }

private:
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
};

/** A host's audio thread: runs a second of noise through each instance it is
    given, in blocks filled before the count, and counts its minor page faults. */
class AudioThread
{
public:
    AudioThread (double rate, int blockSize) : block (blockSize), blocks ((int) std::ceil (rate / blockSize))
    {
        // Filled here, so that only the instance's memory is new to the audio thread.
        buffer.setSize (2, block);
        const t618tools::SeededNoise noise (block * blocks);
        for (int i = 0; i < blocks; ++i)
            for (int c = 0; c < 2; ++c)
                std::copy_n (noise.at ((long long) i * block, c), block, inputs.emplace_back ((size_t) block).data());
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        give (nullptr);
        thread.join();
    }

    /** Runs the instance's first second and returns the page faults it took. */
    long process (juce::AudioProcessor* p)
    {
        give (p);
        std::unique_lock<std::mutex> lock (mutex);
        done.wait (lock, [this] { return instance == nullptr; });
        return faults;
    }

private:
    const int block, blocks;
    std::vector<std::vector<float>> inputs;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::mutex mutex;
    std::condition_variable given, done;
    juce::AudioProcessor* instance = nullptr;
    bool quit = false;
    long faults = 0;
    std::thread thread;

    void give (juce::AudioProcessor* p)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        instance = p;
        quit = p == nullptr;
        given.notify_one();
    }

    void run()
    {
        for (;;)
        {
            std::unique_lock<std::mutex> lock (mutex);
            given.wait (lock, [this] { return instance != nullptr || quit; });
            if (quit)
                return;
            const long faults0 = threadMinorFaults();
            for (int i = 0; i < blocks; ++i)
            {
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, inputs[(size_t) (2 * i + c)].data(), block);
                instance->processBlock (buffer, midi);
            }
            faults = threadMinorFaults() - faults0;
            instance = nullptr;
            done.notify_one();
        }
    }
};

/** One sample, in the process that runs it: prints "<cpu ms> <faults> <audio faults>". */
int runSample (double rate, int block, const juce::String& bundle)
{
    // Loading a bundle and creating its instances wants the message manager, as in a host.
    std::optional<juce::ScopedJuceInitialiser_GUI> framework;
    if (bundle.isNotEmpty())
        framework.emplace();
    InstanceMaker maker (bundle);
    if (bundle.isNotEmpty() && ! maker.hosted())
        return 1;
    AudioThread audio (rate, block);
    auto first = maker.make (rate, block);
    if (first == nullptr)
        return 1;
    first->prepareToPlay (rate, block);
    audio.process (first.get());

    auto p = maker.make (rate, block);
    if (p == nullptr)
        return 1;
    const long faults0 = threadMinorFaults();
    const double cpu0 = threadCpuMs();
    p->prepareToPlay (rate, block);
    const double cpu = threadCpuMs() - cpu0;
    const long faults = threadMinorFaults() - faults0;
    const long audioFaults = audio.process (p.get());
    std::printf ("%.3f %ld %ld\n", cpu, faults, audioFaults);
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

    juce::String bundle;
    if (args.contains ("--hosted"))
    {
        bundle = value ("--hosted", {});
        if (bundle.isEmpty() || bundle.startsWith ("--"))
            // The module file lies in <bundle>/Contents/x86_64-linux/.
            bundle = juce::File (T618_MODULE_FILE)
                         .getParentDirectory()
                         .getParentDirectory()
                         .getParentDirectory()
                         .getFullPathName();
    }

    if (args.contains ("--sample"))
        return runSample (value ("--sample", "48000").getDoubleValue(), block, bundle);

    juce::StringArray rates;
    rates.addTokens (value ("--rates", "44100,96000,192000"), ",", {});
    const int samples = juce::jmax (1, value ("--samples", "15").getIntValue());
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    for (const auto& rate : rates)
    {
        std::vector<double> cpu, faults, audioFaults;
        for (int s = 0; s < samples; ++s)
        {
            juce::ChildProcess child;
            juce::StringArray command { self, "--sample", rate, "--block", juce::String (block) };
            if (bundle.isNotEmpty())
                command.addArray ({ "--hosted", bundle });
            if (! child.start (command))
                return 1;
            const auto output = juce::StringArray::fromTokens (child.readAllProcessOutput().trim(), " ", {});
            if (child.getExitCode() != 0 || output.size() != 3)
                return 1;
            cpu.push_back (output[0].getDoubleValue());
            faults.push_back (output[1].getDoubleValue());
            audioFaults.push_back (output[2].getDoubleValue());
        }
        const auto range = [] (const std::vector<double>& v) {
            return std::pair { *std::min_element (v.begin(), v.end()), *std::max_element (v.begin(), v.end()) };
        };
        const auto [cpuLow, cpuHigh] = range (cpu);
        const auto [faultsLow, faultsHigh] = range (faults);
        const auto [audioLow, audioHigh] = range (audioFaults);
        std::printf ("rate %s: prepare_cpu_ms median %.1f (%.1f-%.1f), page faults median %.0f (%.0f-%.0f), "
                     "audio thread's first second: page faults median %.0f (%.0f-%.0f), %d processes%s\n",
                     rate.toRawUTF8(), median (cpu), cpuLow, cpuHigh, median (faults), faultsLow, faultsHigh,
                     median (audioFaults), audioLow, audioHigh, samples, bundle.isNotEmpty() ? ", hosted" : "");
    }
    return 0;
}
