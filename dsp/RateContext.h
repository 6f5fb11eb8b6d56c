#pragma once

#include <algorithm>
#include <vector>

namespace t618::dsp
{
/** Something that wants to hear when the shared sample rate changes. */
class RateClient
{
public:
    virtual ~RateClient() = default;
    virtual void sampleRateChanged (double newRate, double oldRate) = 0;
};

/** Per-processor sample-rate context handed to every saturation unit and smoother.

    A per-instance record (rather than a process-wide static rate) lets two
    instances run at different rates in the same host.
*/
class RateContext
{
public:
    double getSampleRate() const noexcept { return sampleRate; }
    int getRateDivisor() const noexcept { return rateDivisor; }

    /** Stores the rate; clients hear of it only when it is valid and differs. */
    void setSampleRate (double newRate)
    {
        const double old = sampleRate;
        if (newRate > 0.0 && newRate != old)
        {
            sampleRate = newRate;
            for (auto* c : clients)
                c->sampleRateChanged (newRate, old);
        }
        rateDivisor = 1;
    }

    void addClient (RateClient* c)
    {
        if (c != nullptr && std::find (clients.begin(), clients.end(), c) == clients.end())
            clients.push_back (c);
    }

    void removeClient (RateClient* c)
    {
        clients.erase (std::remove (clients.begin(), clients.end(), c), clients.end());
    }

private:
    double sampleRate = 44100.0;
    int rateDivisor = 1;
    std::vector<RateClient*> clients;
};
} // namespace t618::dsp
