// Two starts on one profile, in two processes: the later one hands its addresses to the one that
// holds the profile; a holder killed outright leaves nothing that blocks the next start; what a
// local process writes to the socket is refused, and told so, unless it is a well-formed request
// of at most maxRequestBytes.
#include "core/app/profile_lock.h"
#include "support/main_loop.h"
#include "support/temp_dir.h"

#include <giomm/init.h>
#include <glib-unix.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kovi {
namespace {

using test::runUntil;
using Request = ProfileLock::Request;
using Claim = ProfileLock::Claim;
using Clock = std::chrono::steady_clock;

// The test peer program: another start on the profile, in its own process.
class Peer {
public:
    Peer(const std::string& data, const std::string& runtime, const std::vector<std::string>& addresses = {},
         double bound = 10)
    {
        std::vector<std::string> arguments{KOVI_PROFILE_LOCK_PEER, data, runtime, std::to_string(bound)};
        arguments.insert(arguments.end(), addresses.begin(), addresses.end());
        std::vector<gchar*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        GError* error = nullptr;
        if (!g_spawn_async_with_pipes(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                      &m_pid, nullptr, &m_out, nullptr, &error)) {
            ADD_FAILURE() << error->message;
            g_clear_error(&error);
            return;
        }
        g_unix_set_fd_nonblocking(m_out, TRUE, nullptr);
        m_reader = g_unix_fd_add(m_out, GIOCondition(G_IO_IN | G_IO_HUP), +[](int fd, GIOCondition, gpointer self) {
            char buffer[4096];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                static_cast<Peer*>(self)->m_printed.append(buffer, static_cast<std::size_t>(n));
                return gboolean(G_SOURCE_CONTINUE);
            }
            if (n < 0 && errno == EAGAIN)
                return gboolean(G_SOURCE_CONTINUE);
            static_cast<Peer*>(self)->m_reader = 0;
            return gboolean(G_SOURCE_REMOVE);
        }, this);
        m_watch = g_child_watch_add(m_pid, +[](GPid, gint status, gpointer self) {
            auto* peer = static_cast<Peer*>(self);
            peer->m_status = status;
            peer->m_exited = true;
            peer->m_watch = 0;
        }, this);
    }
    ~Peer()
    {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGCONT);
            kill(m_pid, SIGKILL);
            runUntil([&] { return m_exited; }, 10);
        }
        if (m_watch)
            g_source_remove(m_watch);
        if (m_reader)
            g_source_remove(m_reader);
        if (m_out >= 0)
            close(m_out);
        if (m_pid > 0)
            g_spawn_close_pid(m_pid);
    }

    // The next line it prints, or "" when none comes in time.
    std::string nextLine(double seconds = 20)
    {
        if (!runUntil([&] { return m_printed.find('\n') != std::string::npos; }, seconds))
            return {};
        const auto end = m_printed.find('\n');
        std::string line = m_printed.substr(0, end);
        m_printed.erase(0, end + 1);
        return line;
    }
    // Its exit status, or -1 when it has not ended in time or ended by a signal.
    int wait(double seconds = 20)
    {
        if (!runUntil([&] { return m_exited; }, seconds))
            return -1;
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }
    void signal(int number) const { kill(m_pid, number); }
    bool exited() const { return m_exited; }

private:
    GPid m_pid = -1;
    int m_out = -1;
    guint m_reader = 0;
    guint m_watch = 0;
    std::string m_printed;
    bool m_exited = false;
    int m_status = 0;
};

// Writes `bytes` to the socket as any process of the user could, and returns what comes back
// before the other side closes. Runs on a thread of its own while the main loop serves.
std::string talk(const std::string& socketPath, const std::string& bytes)
{
    std::atomic<bool> done = false;
    std::string answer;
    std::thread peer([&] {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
        timeval bound{20, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            std::size_t sent = 0;
            while (sent < bytes.size()) {
                const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break; // refused half-way
                sent += static_cast<std::size_t>(n);
            }
            shutdown(fd, SHUT_WR);
            char buffer[64];
            ssize_t n;
            while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
                answer.append(buffer, static_cast<std::size_t>(n));
        } else {
            answer = "(not connected)";
        }
        close(fd);
        done = true;
        g_main_context_wakeup(nullptr);
    });
    runUntil([&] { return done.load(); }, 30);
    peer.join();
    return answer;
}

mode_t modeOf(const std::string& path)
{
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class ProfileLockTest : public ::testing::Test {
protected:
    void SetUp() override { Gio::init(); }

    test::TempDir dir;
    const std::string data = dir.file("data/KoviBrowser");
    const std::string runtime = dir.file("runtime");
};

TEST_F(ProfileLockTest, ALaterStartHandsItsAddressesToTheProcessThatHoldsTheProfile)
{
    Peer first(data, runtime);
    ASSERT_EQ(first.nextLine(), "owner");

    ProfileLock second(data, runtime);
    EXPECT_TRUE(std::filesystem::exists(second.lockPath()));
    EXPECT_EQ(modeOf(std::filesystem::path(second.socketPath()).parent_path()), 0700u);
    EXPECT_EQ(modeOf(second.socketPath()), 0600u);
    bool receivedHere = false;
    const auto notHere = [&](const Request&) { receivedHere = true; };
    const Request addresses{{"http://127.0.0.1:8/x?q=a%20b", "file:///tmp/page%20one.html"}, "launcher-1_TIME42"};
    EXPECT_EQ(second.claim(addresses, notHere), Claim::HandedOver);
    EXPECT_EQ(first.nextLine(), "request launcher-1_TIME42 http://127.0.0.1:8/x?q=a%20b file:///tmp/page%20one.html");

    // No address: the running copy is asked to show its window. The profile named another way
    // reaches the same copy.
    ProfileLock third(data + "/../KoviBrowser/", runtime);
    EXPECT_EQ(third.claim({}, notHere), Claim::HandedOver);
    EXPECT_EQ(first.nextLine(), "request -");

    // Another profile is another copy's.
    ProfileLock elsewhere(dir.file("other/KoviBrowser"), runtime);
    EXPECT_EQ(elsewhere.claim({}, notHere), Claim::Owner);
    EXPECT_NE(elsewhere.socketPath(), second.socketPath());
    EXPECT_FALSE(receivedHere);
}

TEST_F(ProfileLockTest, AHolderKilledOutrightNeverBlocksTheNextStartWhichTakesItsSocketOver)
{
    {
        Peer first(data, runtime);
        ASSERT_EQ(first.nextLine(), "owner");
        first.signal(SIGKILL);
        EXPECT_EQ(first.wait(), -1);
        ASSERT_TRUE(first.exited());
    }
    ProfileLock next(data, runtime);
    ASSERT_TRUE(std::filesystem::exists(next.socketPath())) << "the killed copy's socket is left behind";
    std::vector<Request> received;
    const auto start = Clock::now();
    ASSERT_EQ(next.claim({}, [&](const Request& request) { received.push_back(request); }), Claim::Owner);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));

    Peer later(data, runtime, {"https://example.test/a"});
    EXPECT_EQ(later.nextLine(), "handed-over");
    EXPECT_EQ(later.wait(), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (Request{{"https://example.test/a"}, ""}));

    // Stopped serving (quitting), the holder keeps the lock: a later start waits for it and is
    // told when it does not come.
    next.stopServing();
    EXPECT_FALSE(std::filesystem::exists(next.socketPath()));
    Peer whileQuitting(data, runtime, {"https://example.test/b"}, 0.5);
    EXPECT_EQ(whileQuitting.nextLine(), "unanswered");
    EXPECT_EQ(whileQuitting.wait(), 1);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(ProfileLockTest, AHolderThatDoesNotAnswerIsReportedOnceTheBoundHasPassed)
{
    Peer first(data, runtime);
    ASSERT_EQ(first.nextLine(), "owner");
    first.signal(SIGSTOP);
    ProfileLock second(data, runtime);
    const auto start = Clock::now();
    EXPECT_EQ(second.claim({{"https://example.test/late"}, ""}, {}, 1), Claim::Unanswered);
    EXPECT_GE(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));

    // The start that gave up has told its user so: its address does not open afterwards.
    first.signal(SIGCONT);
    ProfileLock third(data, runtime);
    EXPECT_EQ(third.claim({{"https://example.test/again"}, ""}, {}), Claim::HandedOver);
    EXPECT_EQ(first.nextLine(), "request - https://example.test/again");
}

TEST_F(ProfileLockTest, WhatIsNotAWellFormedRequestIsRefusedAndTheHolderGoesOnServing)
{
    ProfileLock holder(data, runtime);
    std::vector<Request> received;
    ASSERT_EQ(holder.claim({}, [&](const Request& request) { received.push_back(request); }), Claim::Owner);

    const std::string huge = "open http://example.test/" + std::string(ProfileLock::maxRequestBytes, 'a') + "\nend\n";
    for (const std::string& bytes : {std::string(), std::string("open http://example.test/\n"),
                                     std::string("open http://example.test/\nend"),
                                     std::string("open http://example.test/\nend\nopen http://more.test/\nend\n"),
                                     std::string("open\nend\n"), std::string("open \nend\n"),
                                     std::string("close http://example.test/\nend\n"),
                                     std::string("open http://a.test/\x01x\nend\n"),
                                     std::string("open http://a.test/\xff\xfe\nend\n"),
                                     std::string("open http://a.test/\r\nend\n"),
                                     std::string("token a\ntoken b\nend\n"), std::string("\0end\n", 5),
                                     std::string(4096, '\n'), huge}) {
        EXPECT_EQ(talk(holder.socketPath(), bytes), "refused\n") << bytes.substr(0, 80);
    }
    EXPECT_TRUE(received.empty());

    // A later start with more addresses than that is told at once, where it used to try again
    // until its bound had passed and then take the holder for one that does not answer.
    const std::vector<std::string> many(12, "http://example.test/" + std::string(120 * 1024, 'a'));
    const auto start = Clock::now();
    Peer tooMany(data, runtime, many);
    EXPECT_EQ(tooMany.nextLine(), "refused");
    EXPECT_EQ(tooMany.wait(), 1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(received.empty());

    // A peer that connects and says nothing holds up no one.
    const int silent = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    holder.socketPath().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(talk(holder.socketPath(), "open http://example.test/%E2%9C%93 \xe2\x9c\x93\ntoken t 1\nend\n"), "ok\n");
    close(silent);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (Request{{"http://example.test/%E2%9C%93 \xe2\x9c\x93"}, "t 1"}));
}

} // namespace
} // namespace kovi
