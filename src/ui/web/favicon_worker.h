#pragma once

#include "core/support/json_coding.h"

#include <sigc++/connection.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kovi {

// Turns icon bytes from the web into their stored form (FaviconDecoder::storedForm) on a thread of
// its own, so an icon never holds up the window. Drawing a vector image cannot be interrupted and
// a small one can take minutes, so a decode that runs past timeLimitMs is answered as unusable and
// its result dropped; its thread is left to finish and a fresh one takes the queue, with at most
// one such thread at a time, so threads never pile up. The same bytes are decoded once: a request
// for bytes already waiting or running joins it, bytes decoded lately are answered from memory,
// bytes that took too long are refused at once. At most maxWaiting different icons wait; past
// that a request is answered as unusable. Answers come on the main loop. Main thread only.
class FaviconWorker {
public:
    static constexpr int timeLimitMs = 2000;
    static constexpr std::size_t maxWaiting = 16;

    // The stored form, or nullopt for bytes that are no usable icon.
    using Done = std::function<void(std::optional<Bytes>)>;

    // A request's answer comes once, unless the request is destroyed first.
    class Request {
    public:
        ~Request();
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

    private:
        friend class FaviconWorker;
        Request(std::size_t key, Done done);
        std::size_t m_key;
        std::shared_ptr<Done> m_done;
    };

    // The one worker of the program; it lives until the program ends.
    static FaviconWorker& shared();

    std::unique_ptr<Request> storedForm(Bytes bytes, Done done);

private:
    struct Job;
    struct Lane;
    struct Entry {
        std::size_t key;
        Bytes bytes;
        std::vector<std::weak_ptr<Done>> waiters;
    };

    FaviconWorker() = default;
    void withdraw(std::size_t key);
    void startNext();
    void overdue();
    void finished(Job* job);
    void leaveStuckLane();
    void remember(std::size_t key, std::optional<Bytes> result);
    static void answer(const std::vector<std::weak_ptr<Done>>& waiters, const std::optional<Bytes>& result);
    static void answerSoon(std::weak_ptr<Done> waiter, std::optional<Bytes> result);
    static int onFinished(void* job) noexcept;
    static void run(Lane* lane);

    std::deque<Entry> m_waiting;
    Job* m_running = nullptr;        // on m_lane
    bool m_runningOverdue = false;   // answered already; its result is dropped
    sigc::connection m_deadline;
    Lane* m_lane = nullptr;          // made on first use
    Lane* m_stuckLane = nullptr;     // left to a decode that ran past the limit
    std::unordered_map<std::size_t, std::optional<Bytes>> m_recent;
    std::unordered_set<std::size_t> m_refused;
};

} // namespace kovi
