// What a session of stopped tracks costs: many instances of the built bundle, loaded
// through the framework's VST 3 hosting as a host loads them, or as many of x42-eq
// (the yardstick: tools/common/X42Eq.h), handed a silent block each every block
// period by an audio thread of the host's, in real time, while the host's message
// thread runs its loop. After a settling time it measures, over a stretch of wall
// time, the CPU time the scheduler ran each thread for (schedstat) and how often
// each went to sleep and was woken again (voluntary context switches).
//
//   t618_silencecost [--plugin t618|x42] [--instances <n>] [--settle <s>] [--seconds <s>]
//                    [--rate <hz>] [--block <n>] [--bundle <path>]
//
// One line of figures: cpu_pct (the whole process, percent of one core), audio_pct
// (the host's audio thread: the instances' blocks), plugin_wakeups_per_s (the
// threads the plug-in started), host_wakeups_per_s (the host's own threads but its
// audio thread), then each thread by name, the host's marked "host:". The host's
// threads are those that ran before the first instance was loaded: its message
// thread, and the framework's timer thread, started beforehand so that it is told
// apart from the plug-in's own of the same name. (The framework's VST 3 hosting
// runs a 60 Hz timer of its own for every instance: those wake-ups are the host's.)
// Each kind runs in a process of its own: compare medians of several runs, pinned
// to one processor (taskset -c 5) on a shared machine.

#include "tests/common/MessagePump.h"

#if T618_HAVE_LV2
#include "tools/common/X42Eq.h"
#endif

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
struct Options
{
    juce::String plugin = "t618";
    int instances = 64;
    double settleSeconds = 8.0;
    double seconds = 10.0;
    double rate = 48000.0;
    int block = 512;
    juce::String bundle {
        juce::File (T618_MODULE_FILE).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName()
    };
};

Options parseOptions (const juce::StringArray& args)
{
    Options options;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (args[i] == "--plugin")
            options.plugin = next();
        else if (args[i] == "--instances")
            options.instances = juce::jmax (1, next().getIntValue());
        else if (args[i] == "--settle")
            options.settleSeconds = next().getDoubleValue();
        else if (args[i] == "--seconds")
            options.seconds = next().getDoubleValue();
        else if (args[i] == "--rate")
            options.rate = next().getDoubleValue();
        else if (args[i] == "--block")
            options.block = juce::jmax (1, next().getIntValue());
        else if (args[i] == "--bundle")
            options.bundle = next();
    }
    return options;
}

/** One thread's run time and sleeps so far. */
struct ThreadUse
{
    std::string name;
    double cpuSeconds = 0.0;
    long long wakeups = 0;
};

std::map<long, ThreadUse> readThreads()
{
    std::map<long, ThreadUse> threads;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        ThreadUse use;
        std::ifstream status (task.getChildFile ("status").getFullPathName().toStdString());
        std::string line;
        while (std::getline (status, line))
        {
            if (line.rfind ("Name:", 0) == 0)
                use.name = line.substr (line.find_first_not_of (" \t", 5));
            else if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                use.wakeups = std::stoll (line.substr (24));
        }
        std::ifstream schedstat (task.getChildFile ("schedstat").getFullPathName().toStdString());
        long long runNs = 0;
        schedstat >> runNs;
        use.cpuSeconds = 1.0e-9 * (double) runNs;
        threads[task.getFileName().getLargeIntValue()] = use;
    }
    return threads;
}

/** The host's audio thread: every instance's silent block once per block period. */
class SilentAudio
{
public:
    using Run = std::function<void()>;

    SilentAudio (Run runBlocksOfAll, double rate, int block)
        : runAll (std::move (runBlocksOfAll)), period ((double) block / rate), thread ([this] { run(); })
    {
        while (tid.load() == 0)
            std::this_thread::yield();
    }

    ~SilentAudio()
    {
        running.store (false);
        thread.join();
    }

    long threadId() const noexcept { return tid.load(); }

private:
    void run()
    {
        tid.store ((long) syscall (SYS_gettid));
        // As a host's audio thread runs: without it x42-eq's filters decay into
        // denormals and cost several times as much in silence.
        const juce::ScopedNoDenormals noDenormals;
        using Clock = std::chrono::steady_clock;
        auto next = Clock::now();
        while (running.load())
        {
            runAll();
            next += std::chrono::duration_cast<Clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    const Run runAll;
    const std::chrono::duration<double> period;
    std::atomic<bool> running { true };
    std::atomic<long> tid { 0 };
    std::thread thread;
};

void runMessageLoop (double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** A timer of the host's own, as its window's would be: it starts the framework's
    timer thread, and its ticks bring the message loop round when the plug-in posts
    nothing (x42-eq never does). */
struct HostTick : juce::Timer
{
    HostTick() { startTimer (100); }
    void timerCallback() override {}
};

/** The threads of the host itself, before it loads anything: its message thread
    and the framework's timer thread (started from the message loop). */
std::set<long> hostThreads()
{
    runMessageLoop (0.1);
    std::set<long> ids;
    for (const auto& [tid, use] : readThreads())
        ids.insert (tid);
    return ids;
}

int measure (const Options& options, const std::set<long>& host, SilentAudio::Run runBlocksOfAll)
{
    SilentAudio audio (std::move (runBlocksOfAll), options.rate, options.block);
    runMessageLoop (options.settleSeconds);

    const auto before = readThreads();
    const auto t0 = std::chrono::steady_clock::now();
    runMessageLoop (options.seconds);
    const auto after = readThreads();
    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();

    double cpu = 0.0, audioCpu = 0.0, pluginWakeups = 0.0, hostWakeups = 0.0;
    std::map<std::string, std::pair<double, double>> byName; // wake-ups and CPU a second
    for (const auto& [tid, use] : after)
    {
        const auto old = before.find (tid);
        const double cpuSeconds = use.cpuSeconds - (old != before.end() ? old->second.cpuSeconds : 0.0);
        const double wakeups = (double) (use.wakeups - (old != before.end() ? old->second.wakeups : 0));
        cpu += cpuSeconds;
        if (tid == audio.threadId())
        {
            audioCpu += cpuSeconds;
            continue;
        }
        const bool ofHost = host.count (tid) > 0;
        (ofHost ? hostWakeups : pluginWakeups) += wakeups;
        const auto label = (ofHost ? "host:" : "") + use.name;
        byName[label].first += wakeups / wall;
        byName[label].second += 100.0 * cpuSeconds / wall;
    }

    std::printf ("plugin=%s instances=%d cpu_pct=%.2f audio_pct=%.2f plugin_wakeups_per_s=%.1f "
                 "host_wakeups_per_s=%.1f\n",
                 options.plugin.toRawUTF8(), options.instances, 100.0 * cpu / wall, 100.0 * audioCpu / wall,
                 pluginWakeups / wall, hostWakeups / wall);
    for (const auto& [name, figures] : byName)
        std::printf ("  thread \"%s\": %.1f wake-ups/s, %.2f %% cpu\n", name.c_str(), figures.first, figures.second);
    return 0;
}

int runT618 (const Options& options)
{
    const HostTick tick;
    const auto host = hostThreads();
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, options.bundle);
    if (found.isEmpty())
    {
        std::fprintf (stderr, "no plug-in in %s\n", options.bundle.toRawUTF8());
        return 1;
    }

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < options.instances; ++i)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*found.getFirst(), options.rate, options.block, error);
        if (instance == nullptr)
        {
            std::fprintf (stderr, "%s\n", error.toRawUTF8());
            return 1;
        }
        instance->prepareToPlay (options.rate, options.block);
        instances.push_back (std::move (instance));
    }

    juce::AudioBuffer<float> buffer (2, options.block);
    juce::MidiBuffer midi;
    const int result = measure (options, host,
                                [&]
                                {
                                    for (auto& p : instances)
                                    {
                                        buffer.clear();
                                        const juce::ScopedLock hostLock (p->getCallbackLock());
                                        p->processBlock (buffer, midi);
                                    }
                                });
    for (auto& p : instances)
        p->releaseResources();
    return result;
}

int runX42 (const Options& options)
{
#if T618_HAVE_LV2
    const HostTick tick;
    const auto host = hostThreads();
    std::vector<std::unique_ptr<t618tools::X42Eq>> instances;
    for (int i = 0; i < options.instances; ++i)
    {
        instances.push_back (std::make_unique<t618tools::X42Eq> (options.rate, 2, options.block));
        if (! instances.back()->isReady())
        {
            std::fprintf (stderr, "x42-eq is not installed (Debian: apt-get install x42-plugins)\n");
            return 1;
        }
    }
    std::vector<float> silence ((size_t) options.block, 0.0f);
    return measure (options, host,
                    [&]
                    {
                        for (auto& p : instances)
                        {
                            std::fill (silence.begin(), silence.end(), 0.0f);
                            const float* in[] { silence.data(), silence.data() };
                            p->run (in, options.block);
                        }
                    });
#else
    juce::ignoreUnused (options);
    std::fprintf (stderr, "built without the LV2 headers (lv2-dev): no x42-eq\n");
    return 1;
#endif
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    const auto options = parseOptions (args);
    return options.plugin == "x42" ? runX42 (options) : runT618 (options);
}
