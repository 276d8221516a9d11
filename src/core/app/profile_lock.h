#pragma once

#include <giomm/socketconnection.h>
#include <giomm/socketservice.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovi {

// One running copy per profile, with or without a session bus. The copy that starts first holds
// an advisory lock on a file in the profile's data folder (the kernel drops it with the process,
// so a copy that was killed never blocks the next start) and listens on a socket of the profile
// in the user's runtime folder; a later start finds the lock held and hands its addresses over
// that socket instead of reading and writing the profile's files beside the running copy.
// Main thread only.
class ProfileLock {
public:
    // What a later start asks of the running copy.
    struct Request {
        std::vector<std::string> addresses; // URIs to open; none: bring the window to the front
        std::string activationToken;        // the desktop's, so the window may take the focus
        bool operator==(const Request&) const = default;
    };
    using Received = std::function<void(const Request&)>;

    enum class Claim {
        Owner,      // this copy has the profile
        HandedOver, // the running copy took the request
        Refused,    // the running copy refused it: larger than maxRequestBytes
        Unanswered, // the running copy did not answer in time
    };

    // A running copy refuses larger requests, and says so.
    static constexpr std::size_t maxRequestBytes = 1 << 20;

    // `runtimeDirectory` nullopt: the user's runtime folder (GLib falls back to the cache folder
    // when the session names none).
    explicit ProfileLock(std::string dataDirectory, std::optional<std::string> runtimeDirectory = std::nullopt);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // Takes the profile and from then on passes each later start's request to `received` on the
    // main loop; or, while another copy holds it, hands `request` to that copy. Blocks for at most
    // `boundSeconds`: it runs before the program's main loop, with no window to hold up. When the
    // lock cannot be had at all (a folder that cannot be made), says so and runs as the owner.
    Claim claim(const Request& request, Received received, double boundSeconds = 10);

    // The owner stops taking requests (it is shutting down); the lock stays until destruction,
    // so a later start waits for it rather than reading files still being written.
    void stopServing();

    const std::string& lockPath() const { return m_lockPath; }
    const std::string& socketPath() const { return m_socketPath; }

private:
    struct Peer;

    // What came back of one attempt; nullopt: no answer (nobody there yet, or quitting).
    std::optional<Claim> handOver(const Request& request, double secondsLeft) const;
    void serve(Received received);
    bool onIncoming(const Glib::RefPtr<Gio::SocketConnection>& connection);
    void readMore(const std::shared_ptr<Peer>& peer);
    void answer(const std::shared_ptr<Peer>& peer);
    // Writes `line` (text that lives as long as the program) to the peer, then lets it go.
    void reply(const std::shared_ptr<Peer>& peer, std::string_view line);
    void drop(const std::shared_ptr<Peer>& peer);

    std::string m_dataDirectory;
    std::string m_runtimeDirectory;
    std::string m_lockPath;
    std::string m_socketPath;
    int m_lockFd = -1;
    Received m_received;
    Glib::RefPtr<Gio::SocketService> m_service; // while the socket is bound and served
    sigc::connection m_incoming;
    std::vector<std::shared_ptr<Peer>> m_peers;
};

} // namespace kovi
