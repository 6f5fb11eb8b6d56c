/*
 * Relays X11 connections between a listening socket of its own and the server that DISPLAY names,
 * altering one field of shared memory attach requests on the way. The constructor finds the
 * server's number and the extension's opcode, claims a free display number, writes the authority
 * file and starts the thread last, because the thread reads those values without a lock. While the
 * thread runs, the stopping flag is the only state changed from outside it. Client bytes are cut
 * into whole requests before they go on; server bytes pass uncut, but may wait.
 */
#pragma once

// A display in front of the test's X server that cannot attach its clients' shared
// memory, as a server in another IPC namespace cannot (a container's, an SSH-forwarded
// or remote display): it passes every request and every answer, but asks the server
// to attach a segment that does not exist in place of the client's. After a client
// detaches such a segment the server's answers are held back for a moment, as on a
// slower link, so the detach's error reaches the client after whatever it did at once.

#include <juce_core/juce_core.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace hosttest
{
class ShmRefusingDisplay
{
public:
    ShmRefusingDisplay()
    {
        const auto name = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        // Only the local form is taken: ":99.0" gives server number 99, while "localhost:10.0"
        // leaves the object without a thread, so valid() is false.
        if (! name.startsWithChar (':'))
            return;
        serverNumber = name.substring (1).upToFirstOccurrenceOf (".", false, false).getIntValue();
        shmOpcode = findShmOpcode();
        if (shmOpcode == 0)
            return;
        // Takes the first number from 90 to 199 that listenAs can claim. The server's own number
        // is skipped because connectToServer would otherwise find this listener.
        for (int n = 90; n < 200 && listener < 0; ++n)
            if (n != serverNumber)
                listener = listenAs (n);
        if (listener < 0)
            return;
        writeAuthority();
        thread = std::thread ([this] { run(); });
    }

    ~ShmRefusingDisplay()
    {
        // The thread polls the listener, so it has to be joined before the descriptor is closed.
        // Its poll times out after 5 ms, so it soon sees the flag.
        stopping.store (true);
        if (thread.joinable())
            thread.join();
        if (listener >= 0)
            ::close (listener);
        if (authority != juce::File())
            authority.deleteFile();
    }

    // The thread holds this object's address, and the destructor closes the listener and deletes
    // the authority file, so there can be only one owner.
    ShmRefusingDisplay (const ShmRefusingDisplay&) = delete;
    ShmRefusingDisplay& operator= (const ShmRefusingDisplay&) = delete;

    // The thread starts only when every needed step worked. Check this before environment(), whose
    // display number is still -1 when no listener was made.
    bool valid() const { return thread.joinable(); }

    /** The environment a client connects to this display with. */
    juce::StringArray environment() const
    {
        juce::StringArray env { "DISPLAY=:" + juce::String (number) };
        if (authority != juce::File())
            env.add ("XAUTHORITY=" + authority.getFullPathName());
        return env;
    }

private:
    // All requests of the extension share one major opcode; these values in the second byte tell
    // them apart.
    static constexpr std::uint8_t shmAttach = 1, shmDetach = 2;
    static constexpr std::uint32_t missingSegment = 0xffffffffu;
    static constexpr int holdMs = 300;

    // One client's connection with its counterpart at the server. fromClient may end in part of a
    // request, toServer receives whole requests only, and refused keeps the client's own names for
    // segments whose attachment was altered. The default heldUntil lies in the past, so nothing is
    // held at first.
    struct Link
    {
        int client = -1, server = -1;
        // False until the connection setup block has passed, since its layout differs from that of
        // the requests after it.
        bool setUp = false;
        std::vector<std::uint8_t> fromClient, toServer, toClient;
        std::set<std::uint32_t> refused;
        std::chrono::steady_clock::time_point heldUntil;
    };

    static std::uint32_t read32 (const std::uint8_t* p)
    {
        std::uint32_t v;
        std::memcpy (&v, p, 4);
        return v;
    }

    /** The major opcode of the shared memory extension at the test's server, or 0. */
    static int findShmOpcode()
    {
        void* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return 0;
        auto open = reinterpret_cast<decltype (&XOpenDisplay)> (dlsym (library, "XOpenDisplay"));
        auto query = reinterpret_cast<decltype (&XQueryExtension)> (dlsym (library, "XQueryExtension"));
        auto close = reinterpret_cast<decltype (&XCloseDisplay)> (dlsym (library, "XCloseDisplay"));
        int opcode = 0, event = 0, error = 0;
        if (open != nullptr && query != nullptr && close != nullptr)
            if (auto* display = open (nullptr))
            {
                // The server assigns extension opcodes itself, so the number must be asked for. It
                // holds for relayed connections because they end at the same server.
                if (! query (display, "MIT-SHM", &opcode, &event, &error))
                    opcode = 0;
                close (display);
            }
        return opcode;
    }

    static sockaddr_un abstractAddress (int displayNumber, socklen_t& length)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = "/tmp/.X11-unix/X" + std::to_string (displayNumber);
        std::memcpy (address.sun_path + 1, path.data(), path.size());
        // The zero byte before the path marks an abstract socket name, and the length must count
        // exactly the bytes used: for display 90 that is 2 + 1 + 18 = 21. Trailing zeros would
        // make a different name.
        length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + path.size());
        return address;
    }

    int listenAs (int displayNumber)
    {
        // A server may listen on the socket file alone, so a free abstract name does not prove
        // that the number is free.
        if (juce::File ("/tmp/.X11-unix/X" + juce::String (displayNumber)).exists())
            return -1;
        socklen_t length = 0;
        const auto address = abstractAddress (displayNumber, length);
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        if (::bind (fd, (const sockaddr*) &address, length) != 0 || ::listen (fd, 8) != 0)
        {
            ::close (fd);
            return -1;
        }
        number = displayNumber;
        return fd;
    }

    int connectToServer() const
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        auto address = abstractAddress (serverNumber, length);
        if (::connect (fd, (const sockaddr*) &address, length) == 0)
            return fd;
        // The second try is the socket file, whose path starts at the first byte of sun_path;
        // clearing the address leaves it zero-terminated.
        address = {};
        address.sun_family = AF_UNIX;
        const auto path = "/tmp/.X11-unix/X" + std::to_string (serverNumber);
        std::memcpy (address.sun_path, path.data(), path.size());
        if (::connect (fd, (const sockaddr*) &address, sizeof (address)) == 0)
            return fd;
        ::close (fd);
        return -1;
    }

    /** The server's cookie under this display's number too, in a file of its own. */
    void writeAuthority()
    {
        const juce::File file (juce::SystemStats::getEnvironmentVariable ("XAUTHORITY", {}));
        juce::MemoryBlock entries;
        if (! file.existsAsFile() || ! file.loadFileAsData (entries))
            return;
        const auto* bytes = static_cast<const std::uint8_t*> (entries.getData());
        const size_t size = entries.getSize();
        // The copy keeps all existing entries; those for this display are appended to it.
        std::vector<std::uint8_t> out (bytes, bytes + size);
        size_t at = 0;
        while (at + 2 <= size)
        {
            const size_t start = at;
            at += 2; // the address family
            std::vector<std::string> fields;
            for (int field = 0; field < 4 && at + 2 <= size; ++field)
            {
                // An entry is a two-byte family and four counted fields, each length high byte
                // first. The second field is the display number as text.
                const size_t length = (size_t) (bytes[at] << 8 | bytes[at + 1]);
                // A length running past the end is clamped for the copy, but "at" still moves by
                // the full length, so the check below stops at the cut entry.
                fields.emplace_back ((const char*) bytes + at + 2, juce::jmin (length, size - at - 2));
                at += 2 + length;
            }
            if (fields.size() < 4 || at > size)
                break;
            if (fields[1] != std::to_string (serverNumber))
                continue;
            out.insert (out.end(), bytes + start, bytes + start + 2);
            fields[1] = std::to_string (number);
            for (const auto& f : fields)
            {
                // Lengths are written anew because the number's text may have changed size, as
                // from "5" to "90".
                out.push_back ((std::uint8_t) (f.size() >> 8));
                out.push_back ((std::uint8_t) f.size());
                out.insert (out.end(), f.begin(), f.end());
            }
        }
        authority = juce::File::createTempFile (".Xauthority");
        authority.replaceWithData (out.data(), out.size());
    }

    /** Moves whole requests from the client's bytes to the server's, refusing attachments. */
    void passRequests (Link& link)
    {
        auto& in = link.fromClient;
        size_t at = 0;
        for (;;)
        {
            const auto* p = in.data() + at;
            const size_t left = in.size() - at;
            size_t length = 0;
            if (! link.setUp)
            {
                if (left < 12)
                    break;
                const size_t nameLength = (size_t) (p[6] | p[7] << 8), dataLength = (size_t) (p[8] | p[9] << 8);
                // The name and data are each padded to a multiple of four: an 18-byte name and 16
                // bytes of data give 12 + 20 + 16 = 48.
                length = 12 + ((nameLength + 3) & ~size_t (3)) + ((dataLength + 3) & ~size_t (3));
            }
            else
            {
                if (left < 4)
                    break;
                length = 4 * (size_t) (p[2] | p[3] << 8);
                // Lengths count four-byte units. Zero marks a big request, whose length is in the
                // next 32-bit word.
                if (length == 0)
                {
                    if (left < 8)
                        break;
                    length = 4 * (size_t) read32 (p + 4);
                }
            }
            // An incomplete request stays in fromClient until a later read completes it.
            if (left < length)
                break;

            std::vector<std::uint8_t> request (p, p + length);
            if (link.setUp && request[0] == shmOpcode && request[1] == shmAttach && length >= 16)
            {
                link.refused.insert (read32 (request.data() + 4));
                // The request is altered, not dropped, so client and server keep counting the same
                // sequence numbers, and the server itself produces the error.
                std::memcpy (request.data() + 8, &missingSegment, 4);
            }
            else if (link.setUp && request[0] == shmOpcode && request[1] == shmDetach && length >= 8
                     && link.refused.count (read32 (request.data() + 4)) > 0)
            {
                // The detach still goes on unchanged; only the bytes towards the client wait,
                // which run() sees to.
                link.heldUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds (holdMs);
            }
            link.setUp = true;
            link.toServer.insert (link.toServer.end(), request.begin(), request.end());
            at += length;
        }
        in.erase (in.begin(), in.begin() + (std::ptrdiff_t) at);
    }

    static bool readInto (int fd, std::vector<std::uint8_t>& into)
    {
        std::uint8_t buffer[65536];
        const auto n = ::read (fd, buffer, sizeof (buffer));
        // Zero means the peer has closed; that and an error both end the link.
        if (n <= 0)
            return false;
        into.insert (into.end(), buffer, buffer + n);
        return true;
    }

    static bool writeFrom (int fd, std::vector<std::uint8_t>& from)
    {
        const auto n = ::write (fd, from.data(), from.size());
        // A full socket is no failure: the bytes stay queued for a later round, as does the rest
        // after a partial write.
        if (n < 0)
            return errno == EAGAIN;
        from.erase (from.begin(), from.begin() + n);
        return true;
    }

    void run()
    {
        std::vector<std::unique_ptr<Link>> links;
        while (! stopping.load())
        {
            const auto now = std::chrono::steady_clock::now();
            // The listener is entry 0 and link i has entries 1 + 2i and 2 + 2i, so the second
            // link's are 3 and 4. The links must keep their order until the results are read.
            std::vector<pollfd> fds { { listener, POLLIN, 0 } };
            for (auto& l : links)
            {
                const bool released = now >= l->heldUntil;
                // Writing is polled for only when there is something to send, or poll would return
                // at once each round. During a hold the answers gather in toClient, and the poll
                // timeout lets the loop notice its end.
                fds.push_back ({ l->client, (short) (POLLIN | (released && ! l->toClient.empty() ? POLLOUT : 0)), 0 });
                fds.push_back ({ l->server, (short) (POLLIN | (l->toServer.empty() ? 0 : POLLOUT)), 0 });
            }
            ::poll (fds.data(), fds.size(), 5);

            if ((fds[0].revents & POLLIN) != 0)
            {
                auto link = std::make_unique<Link>();
                link->client = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                link->server = connectToServer();
                if (link->client >= 0 && link->server >= 0)
                {
                    ::fcntl (link->server, F_SETFL, O_NONBLOCK);
                    links.push_back (std::move (link));
                    // The new link has no entries in fds yet, so the round ends here and the next
                    // one polls it.
                    continue;
                }
                for (const int fd : { link->client, link->server })
                    if (fd >= 0)
                        ::close (fd);
            }

            for (size_t i = 0; i < links.size(); ++i)
            {
                auto& l = *links[i];
                const auto& client = fds[1 + 2 * i];
                const auto& server = fds[2 + 2 * i];
                bool open = true;
                if ((client.revents & (POLLIN | POLLHUP)) != 0)
                {
                    open = readInto (l.client, l.fromClient);
                    passRequests (l);
                }
                // The read stands before "&& open" so that it runs even when the client's side has
                // just failed.
                if ((server.revents & (POLLIN | POLLHUP)) != 0)
                    open = readInto (l.server, l.toClient) && open;
                if ((server.revents & POLLOUT) != 0)
                    open = writeFrom (l.server, l.toServer) && open;
                if ((client.revents & POLLOUT) != 0)
                    open = writeFrom (l.client, l.toClient) && open;
                if (! open)
                {
                    ::close (l.client);
                    ::close (l.server);
                    // Only marks the link; erasing it inside the loop would shift later links away
                    // from their poll entries.
                    l.client = l.server = -1;
                }
            }
            links.erase (std::remove_if (links.begin(), links.end(), [] (const auto& l) { return l->client < 0; }),
                         links.end());
        }
        for (auto& l : links)
        {
            ::close (l->client);
            ::close (l->server);
        }
    }

    int serverNumber = -1, number = -1, shmOpcode = 0, listener = -1;
    juce::File authority;
    std::atomic<bool> stopping { false };
    std::thread thread;
};
} // namespace hosttest
