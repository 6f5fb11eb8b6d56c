#pragma once

#include <atomic>

namespace t618::core
{
/** The last preparation the host asked for: its rate and block size, and whether
    it succeeded. The processor writes it while it prepares, under its preparation
    lock; the audio thread reads the block size only while the framework's callback
    lock keeps a preparation out. Whether it succeeded and the window's rate may be
    read on any thread. */
class Preparation
{
public:
    /** True after a preparation with a usable rate and block size succeeded. */
    bool isPrepared() const noexcept { return succeeded.load(); }
    /** The block size and rate last asked for; 0 before the first usable one. */
    int getBlockSize() const noexcept { return blockSize; }
    double getSampleRate() const noexcept { return sampleRate; }
    /** The rate of the last preparation, for the window's display. */
    double getGuiSampleRate() const noexcept { return guiSampleRate.load(); }

    /** A preparation with a usable rate and block size starts. */
    void record (double rate, int maximumBlockSize) noexcept
    {
        blockSize = maximumBlockSize;
        sampleRate = rate;
    }
    void setSucceeded (bool ok) noexcept { succeeded.store (ok); }
    void setGuiSampleRate (double rate) noexcept { guiSampleRate.store (rate); }

private:
    int blockSize = 0;
    double sampleRate = 0.0;
    std::atomic<bool> succeeded { false };
    std::atomic<double> guiSampleRate { 44100.0 };
};
} // namespace t618::core
