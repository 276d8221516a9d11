#include "core/app/profile_lock.h"

#include "core/support/files.h"
#include "core/support/storage_paths.h"

#include <giomm/credentials.h>
#include <giomm/unixsocketaddress.h>
#include <glib.h>
#include <glibmm/bytes.h>
#include <glibmm/main.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>
#include <thread>

namespace kovi {

namespace {

using Clock = std::chrono::steady_clock;

// The running copy's answer: it took the request, or refused it. A copy that closes unanswered
// may be quitting: the later start tries again.
constexpr std::string_view acknowledgement = "ok\n";
constexpr std::string_view refusal = "refused\n";
// A later start writes its whole request at once; one that stalls is dropped.
constexpr unsigned requestMilliseconds = 5000;
constexpr std::size_t maxPeers = 16;

// A line's value: valid UTF-8 without control characters, so a line break ends it.
bool isLineValue(std::string_view text)
{
    if (text.empty() || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// "open URI" lines, an optional "token TEXT" line and an "end" line. Addresses that cannot be
// written as a line are left out with the message a refused address gets.
std::string requestText(const ProfileLock::Request& request)
{
    std::string text;
    for (const auto& address : request.addresses) {
        if (isLineValue(address))
            text += "open " + address + '\n';
        else
            std::cerr << "Kovi can't open " << address << '\n';
    }
    if (isLineValue(request.activationToken))
        text += "token " + request.activationToken + '\n';
    return text + "end\n";
}

// The bytes come from any process of the user: anything not exactly that form is refused whole.
std::optional<ProfileLock::Request> parseRequest(std::string_view text)
{
    ProfileLock::Request request;
    bool token = false;
    while (!text.empty()) {
        const auto lineEnd = text.find('\n');
        if (lineEnd == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd + 1);
        if (line == "end")
            return text.empty() ? std::optional(request) : std::nullopt;
        const auto space = line.find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        const std::string_view word = line.substr(0, space);
        const std::string_view value = line.substr(space + 1);
        if (!isLineValue(value))
            return std::nullopt;
        if (word == "open") {
            request.addresses.emplace_back(value);
        } else if (word == "token" && !token) {
            token = true;
            request.activationToken = value;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The folder of the sockets: the user's own and closed to everyone else, or none.
bool isPrivateFolder(const std::string& path)
{
    if (g_mkdir_with_parents(path.c_str(), 0700) != 0)
        return false;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    return (info.st_mode & 0777) == 0700 || chmod(path.c_str(), 0700) == 0;
}

bool fitsSocketAddress(const std::string& path)
{
    return path.size() < sizeof(sockaddr_un{}.sun_path);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Waits for `events` on `fd` until `deadline`: the events that came (a hang-up or an error
// among them), 0 when none did.
short waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready > 0)
            return entry.revents;
        if (ready < 0 && errno != EINTR)
            return 0;
    }
}

} // namespace

struct ProfileLock::Peer {
    Glib::RefPtr<Gio::SocketConnection> connection;
    Glib::RefPtr<Gio::Cancellable> cancellable = Gio::Cancellable::create();
    std::string text;
    sigc::connection stall;
    bool gone = false;
};

ProfileLock::ProfileLock(std::string dataDirectory, std::optional<std::string> runtimeDirectory)
    : m_dataDirectory(std::move(dataDirectory))
    , m_runtimeDirectory(runtimeDirectory ? *runtimeDirectory : std::string(g_get_user_runtime_dir()))
{
    // The lock file's folder must exist; the socket is named by the folder's real path, so two
    // spellings of one profile meet at one socket.
    (void)files::ensureDirectory(m_dataDirectory);
    std::string profile = m_dataDirectory;
    if (char* real = realpath(m_dataDirectory.c_str(), nullptr)) {
        profile = real;
        free(real);
    }
    m_lockPath = files::join(m_dataDirectory, "profile.lock");
    gchar* hash = g_compute_checksum_for_string(G_CHECKSUM_SHA256, profile.c_str(), -1);
    m_socketPath = files::join(files::join(m_runtimeDirectory, paths::appFolderName),
                               std::string(hash).substr(0, 32) + ".socket");
    g_free(hash);
}

ProfileLock::~ProfileLock()
{
    stopServing();
    if (m_lockFd >= 0)
        close(m_lockFd);
}

ProfileLock::Claim ProfileLock::claim(const Request& request, Received received, double boundSeconds)
{
    m_lockFd = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0) {
        std::cerr << "Kovi could not lock its profile " << m_lockPath << ": " << std::strerror(errno) << '\n';
        return Claim::Owner;
    }
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(boundSeconds));
    for (;;) {
        if (flock(m_lockFd, LOCK_EX | LOCK_NB) == 0) {
            serve(std::move(received));
            return Claim::Owner;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            std::cerr << "Kovi could not lock its profile " << m_lockPath << ": " << std::strerror(errno) << '\n';
            return Claim::Owner;
        }
        // The holder may be between its lock and its socket, or quitting: then the lock comes free.
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0)
            return Claim::Unanswered;
        if (const auto answered = handOver(request, left))
            return *answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::optional<ProfileLock::Claim> ProfileLock::handOver(const Request& request, double secondsLeft) const
{
    if (!fitsSocketAddress(m_socketPath) || !isPrivateFolder(files::join(m_runtimeDirectory, paths::appFolderName)))
        return std::nullopt;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(secondsLeft));
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0)
        return std::nullopt;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::nullopt; // nobody there yet, or its queue is full: the caller tries again
    // A copy that refuses the request answers before it has read it all, and stops reading: what
    // it said is read below.
    const std::string text = requestText(request);
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = send(socket.get(), text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            const short events = waitFor(socket.get(), POLLOUT | POLLIN, deadline);
            if (events == 0)
                return std::nullopt;
            if (events & ~POLLOUT)
                break;
        } else {
            break;
        }
    }
    if (sent == text.size())
        shutdown(socket.get(), SHUT_WR);
    std::string answer;
    char buffer[16];
    while (answer.find('\n') == std::string::npos && answer.size() < refusal.size()) {
        if (!waitFor(socket.get(), POLLIN, deadline))
            return std::nullopt;
        const ssize_t n = recv(socket.get(), buffer, sizeof buffer, 0);
        if (n == 0)
            return std::nullopt; // closed unanswered: it may be quitting
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return std::nullopt;
        if (n > 0)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    if (answer == acknowledgement)
        return Claim::HandedOver;
    if (answer == refusal)
        return Claim::Refused;
    return std::nullopt;
}

void ProfileLock::serve(Received received)
{
    m_received = std::move(received);
    const std::string folder = files::join(m_runtimeDirectory, paths::appFolderName);
    const auto refuse = [&](const std::string& why) {
        std::cerr << "Kovi cannot take addresses from later starts at " << m_socketPath << ": " << why << '\n';
    };
    if (!fitsSocketAddress(m_socketPath))
        return refuse("the path is too long");
    if (!isPrivateFolder(folder))
        return refuse("its folder is not the user's own");
    // A copy that was killed left its socket behind; only the lock's holder gets here.
    unlink(m_socketPath.c_str());
    m_service = Gio::SocketService::create();
    try {
        Glib::RefPtr<Gio::SocketAddress> bound;
        m_service->add_address(Gio::UnixSocketAddress::create(m_socketPath), Gio::Socket::Type::STREAM,
                               Gio::Socket::Protocol::DEFAULT, bound);
    } catch (const Glib::Error& error) {
        m_service.reset();
        return refuse(error.what());
    }
    chmod(m_socketPath.c_str(), 0600);
    m_incoming = m_service->signal_incoming().connect(
        [this](const Glib::RefPtr<Gio::SocketConnection>& connection, const Glib::RefPtr<Glib::Object>&) {
            return onIncoming(connection);
        },
        false);
    m_service->start();
}

void ProfileLock::stopServing()
{
    m_incoming.disconnect();
    while (!m_peers.empty())
        drop(m_peers.back());
    if (!m_service)
        return;
    m_service->stop();
    m_service->close();
    m_service.reset();
    unlink(m_socketPath.c_str());
}

bool ProfileLock::onIncoming(const Glib::RefPtr<Gio::SocketConnection>& connection)
{
    // The folder is the user's own; the peer's own user is checked all the same.
    bool sameUser = false;
    try {
        sameUser = connection->get_socket()->get_credentials()->get_unix_user() == getuid();
    } catch (const Glib::Error&) {
    }
    if (!sameUser || m_peers.size() >= maxPeers)
        return true; // closed when the connection is let go
    auto peer = std::make_shared<Peer>();
    peer->connection = connection;
    peer->stall = Glib::signal_timeout().connect([this, weak = std::weak_ptr(peer)] {
        if (auto stalled = weak.lock())
            drop(stalled);
        return false;
    }, requestMilliseconds);
    m_peers.push_back(peer);
    readMore(peer);
    return true;
}

void ProfileLock::readMore(const std::shared_ptr<Peer>& peer)
{
    auto input = peer->connection->get_input_stream();
    input->read_bytes_async(
        64 * 1024,
        [this, peer, input](Glib::RefPtr<Gio::AsyncResult>& result) {
            Glib::RefPtr<Glib::Bytes> bytes;
            try {
                bytes = input->read_bytes_finish(result);
            } catch (const Glib::Error&) {
            }
            if (peer->gone)
                return;
            if (!bytes)
                return drop(peer);
            gsize size = 0;
            const auto* data = static_cast<const char*>(bytes->get_data(size));
            if (size == 0)
                return answer(peer);
            if (peer->text.size() + size > maxRequestBytes)
                return reply(peer, refusal);
            peer->text.append(data, size);
            readMore(peer);
        },
        peer->cancellable);
}

void ProfileLock::answer(const std::shared_ptr<Peer>& peer)
{
    // A start that gave up waiting has told its user so: nothing of it opens behind their back.
    const auto hangUp = Glib::IOCondition::IO_HUP;
    if ((peer->connection->get_socket()->condition_check(hangUp) & hangUp) == hangUp)
        return drop(peer);
    const auto request = parseRequest(peer->text);
    if (!request)
        return reply(peer, refusal);
    m_received(*request);
    if (peer->gone)
        return; // stopped serving while handling it
    reply(peer, acknowledgement);
}

void ProfileLock::reply(const std::shared_ptr<Peer>& peer, std::string_view line)
{
    auto output = peer->connection->get_output_stream();
    output->write_all_async(
        line.data(), line.size(),
        [this, peer, output](Glib::RefPtr<Gio::AsyncResult>& result) {
            gsize written = 0;
            try {
                output->write_all_finish(result, written);
            } catch (const Glib::Error&) {
            }
            if (!peer->gone)
                drop(peer);
        },
        peer->cancellable);
}

void ProfileLock::drop(const std::shared_ptr<Peer>& peer)
{
    peer->gone = true;
    peer->stall.disconnect();
    peer->cancellable->cancel();
    std::erase(m_peers, peer);
}

} // namespace kovi
