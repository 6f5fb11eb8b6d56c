#pragma once

// x42-eq (fil4), a plain linear four-band EQ with shelves, high-pass and low-pass,
// loaded from its LV2 bundle with dlopen and run through the LV2 C API: a yardstick
// for the benchmarks, never a build dependency. Its bundle (Debian package
// x42-plugins) is looked for in LV2_PATH, ~/.lv2 and the system's LV2 folders.
// Needs the LV2 headers (lv2-dev).

#include <juce_core/juce_core.h>

#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace t618tools
{
/** One instance of x42-eq's mono or stereo plug-in with every section on and every
    gain away from 0 dB, so none of it can be skipped. */
class X42Eq
{
public:
    /** numChannels 1 (fil4#mono) or 2 (fil4#stereo); blocks of at most maxBlock. */
    X42Eq (double rate, int numChannels, int maxBlock) : channels (numChannels)
    {
        const auto bundle = findBundle();
        if (bundle.empty())
            return;
        library = dlopen ((bundle + "/fil4.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        const std::string uri =
            channels == 1 ? "http://gareus.org/oss/lv2/fil4#mono" : "http://gareus.org/oss/lv2/fil4#stereo";
        auto entry = (LV2_Descriptor_Function) dlsym (library, "lv2_descriptor");
        for (uint32_t i = 0; entry != nullptr; ++i)
        {
            const auto* d = entry (i);
            if (d == nullptr)
                break;
            if (uri == d->URI)
            {
                descriptor = d;
                break;
            }
        }
        if (descriptor == nullptr)
            return;

        mapFeature.handle = this;
        mapFeature.map = &X42Eq::map;
        urid = { LV2_URID__map, &mapFeature };
        const LV2_Feature* features[] { &urid, nullptr };
        handle = descriptor->instantiate (descriptor, rate, (bundle + "/").c_str(), features);
        if (handle == nullptr)
            return;

        // Every section on, every gain off 0 dB (the control ports, the same in
        // the mono and the stereo plug-in).
        const std::pair<uint32_t, float> values[] {
            { 2, 1.0f },     { 3, 0.0f },      { 5, 1.0f },     { 6, 1.0f },  { 7, 30.0f },    { 8, 0.7f },
            { 9, 1.0f },     { 10, 15000.0f }, { 11, 0.7f },    { 12, 1.0f }, { 13, 100.0f },  { 14, 1.0f },
            { 15, 3.0f },    { 16, 1.0f },     { 17, 160.0f },  { 18, 0.6f }, { 19, 6.0f },    { 20, 1.0f },
            { 21, 397.0f },  { 22, 0.6f },     { 23, 6.0f },    { 24, 1.0f }, { 25, 1250.0f }, { 26, 0.6f },
            { 27, 6.0f },    { 28, 1.0f },     { 29, 2500.0f }, { 30, 0.6f }, { 31, 6.0f },    { 32, 1.0f },
            { 33, 8000.0f }, { 34, 1.0f },     { 35, 3.0f },
        };
        for (const auto& [port, v] : values)
            controls[port] = v;
        for (uint32_t port = 2; port < firstAudioPort; ++port)
            descriptor->connect_port (handle, port, &controls[port]);

        controlIn.atom.type = map (this, LV2_ATOM__Sequence);
        controlIn.atom.size = sizeof (LV2_Atom_Sequence_Body);
        notifyOut.resize (notifyCapacity / sizeof (std::uint64_t));
        descriptor->connect_port (handle, 0, &controlIn);
        descriptor->connect_port (handle, 1, notifyOut.data());

        for (int ch = 0; ch < channels; ++ch)
            out[ch].resize ((size_t) maxBlock);
        if (descriptor->activate != nullptr)
            descriptor->activate (handle);
        active = true;
    }

    ~X42Eq()
    {
        if (handle != nullptr)
        {
            if (active && descriptor->deactivate != nullptr)
                descriptor->deactivate (handle);
            descriptor->cleanup (handle);
        }
        if (library != nullptr)
            dlclose (library);
    }

    bool isReady() const noexcept { return active; }

    /** numSamples (at most maxBlock) from in[0] (and in[1] in stereo). */
    void run (const float* const* in, int numSamples) noexcept
    {
        // An output sequence is told its capacity before every run.
        auto* notify = reinterpret_cast<LV2_Atom*> (notifyOut.data());
        notify->size = (uint32_t) (notifyCapacity - sizeof (LV2_Atom));
        notify->type = chunkType;
        // The ports of a channel lie in pairs: its input, then its output.
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto port = firstAudioPort + 2 * (uint32_t) ch;
            descriptor->connect_port (handle, port, const_cast<float*> (in[ch]));
            descriptor->connect_port (handle, port + 1, out[ch].data());
        }
        descriptor->run (handle, (uint32_t) numSamples);
    }

    const float* output (int channel) const noexcept { return out[channel].data(); }

private:
    static constexpr uint32_t firstAudioPort = 36;
    static constexpr size_t notifyCapacity = 1 << 17;

    int channels;
    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    bool active = false;
    LV2_URID_Map mapFeature {};
    LV2_Feature urid {};
    std::vector<std::string> uris;
    LV2_URID chunkType = 0;
    float controls[firstAudioPort] {};
    LV2_Atom_Sequence controlIn {};
    std::vector<std::uint64_t> notifyOut;
    std::vector<float> out[2];

    static LV2_URID map (LV2_URID_Map_Handle h, const char* name)
    {
        auto& self = *static_cast<X42Eq*> (h);
        for (size_t i = 0; i < self.uris.size(); ++i)
            if (self.uris[i] == name)
                return (LV2_URID) i + 1;
        self.uris.emplace_back (name);
        if (self.uris.back() == LV2_ATOM__Chunk)
            self.chunkType = (LV2_URID) self.uris.size();
        return (LV2_URID) self.uris.size();
    }

    static std::string findBundle()
    {
        std::vector<std::string> folders;
        if (const char* path = std::getenv ("LV2_PATH"))
        {
            std::string all (path);
            for (size_t start = 0; start <= all.size();)
            {
                const auto end = std::min (all.find (':', start), all.size());
                if (end > start)
                    folders.push_back (all.substr (start, end - start));
                start = end + 1;
            }
        }
        if (const char* home = std::getenv ("HOME"))
            folders.push_back (std::string (home) + "/.lv2");
        for (const char* f : { "/usr/local/lib/lv2", "/usr/lib/lv2", "/usr/lib/x86_64-linux-gnu/lv2" })
            folders.emplace_back (f);

        for (const auto& f : folders)
            if (juce::File (f + "/fil4.lv2/fil4.so").existsAsFile())
                return f + "/fil4.lv2";
        return {};
    }

    JUCE_DECLARE_NON_COPYABLE (X42Eq)
};
} // namespace t618tools
