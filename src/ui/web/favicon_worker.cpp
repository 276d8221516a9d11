#include "ui/web/favicon_worker.h"

#include "ui/design/favicon_cache.h"
#include "ui/design/favicon_decoder.h"

#include <glib.h>
#include <glibmm/main.h>

#include <sys/resource.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace kovi {

namespace {

// Remembered answers, each list cleared whole when full.
constexpr std::size_t maxRemembered = 64;
constexpr std::size_t maxRefused = 256;

// Tells a lane's thread to end.
char stopMark;

} // namespace

// A thread and the queue it takes jobs from. The thread owns it once told to stop.
struct FaviconWorker::Lane {
    GAsyncQueue* queue = g_async_queue_new();
};

struct FaviconWorker::Job {
    Lane* lane;
    std::size_t key;
    Bytes bytes;                              // read by the lane's thread
    std::vector<std::weak_ptr<Done>> waiters; // main thread only
    std::optional<Bytes> result;              // written by the lane's thread before it reports
};

FaviconWorker::Request::Request(std::size_t key, Done done)
    : m_key(key)
    , m_done(std::make_shared<Done>(std::move(done)))
{
}

FaviconWorker::Request::~Request()
{
    m_done.reset();
    FaviconWorker::shared().withdraw(m_key);
}

FaviconWorker& FaviconWorker::shared()
{
    // Never destroyed: a lane's thread may still be drawing when the program ends.
    static auto* worker = new FaviconWorker;
    return *worker;
}

void FaviconWorker::run(Lane* lane)
{
    // Decoding shares the processor with the window: a costly icon must not slow its frames.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    for (;;) {
        void* item = g_async_queue_pop(lane->queue);
        if (item == &stopMark)
            break;
        auto* job = static_cast<Job*>(item);
        job->result = FaviconDecoder::storedForm(job->bytes.data(), job->bytes.size());
        Bytes().swap(job->bytes);
        g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, &FaviconWorker::onFinished, job, nullptr);
    }
    g_async_queue_unref(lane->queue);
    delete lane;
}

int FaviconWorker::onFinished(void* job) noexcept
{
    shared().finished(static_cast<Job*>(job));
    return G_SOURCE_REMOVE;
}

std::unique_ptr<FaviconWorker::Request> FaviconWorker::storedForm(Bytes bytes, Done done)
{
    const std::size_t key = FaviconCache::keyOf(bytes);
    std::unique_ptr<Request> request(new Request(key, std::move(done)));
    std::weak_ptr<Done> waiter = request->m_done;
    if (auto known = m_recent.find(key); known != m_recent.end()) {
        answerSoon(waiter, known->second);
        return request;
    }
    if (m_refused.contains(key)) {
        answerSoon(waiter, std::nullopt);
        return request;
    }
    if (m_running && !m_runningOverdue && m_running->key == key) {
        m_running->waiters.push_back(waiter);
        return request;
    }
    for (Entry& entry : m_waiting) {
        if (entry.key == key) {
            entry.waiters.push_back(waiter);
            return request;
        }
    }
    if (m_waiting.size() >= maxWaiting) {
        answerSoon(waiter, std::nullopt);
        return request;
    }
    m_waiting.push_back(Entry{key, std::move(bytes), {waiter}});
    startNext();
    return request;
}

void FaviconWorker::withdraw(std::size_t key)
{
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->key != key)
            continue;
        std::erase_if(it->waiters, [](const std::weak_ptr<Done>& waiter) { return waiter.expired(); });
        if (it->waiters.empty())
            m_waiting.erase(it); // nobody waits for it: it is never decoded
        return;
    }
}

void FaviconWorker::startNext()
{
    if (m_running || m_waiting.empty())
        return;
    if (!m_lane) {
        m_lane = new Lane;
        std::thread(&FaviconWorker::run, m_lane).detach();
    }
    Entry entry = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_running = new Job{m_lane, entry.key, std::move(entry.bytes), std::move(entry.waiters), std::nullopt};
    m_runningOverdue = false;
    g_async_queue_push(m_lane->queue, m_running);
    m_deadline = Glib::signal_timeout().connect(
        [this] {
            overdue();
            return false;
        },
        timeLimitMs);
}

void FaviconWorker::overdue()
{
    m_runningOverdue = true;
    if (m_refused.size() >= maxRefused)
        m_refused.clear();
    m_refused.insert(m_running->key);
    auto waiters = std::move(m_running->waiters);
    m_running->waiters.clear();
    // A fresh lane takes the queue unless one is stuck already; then this one finishes first.
    if (!m_stuckLane)
        leaveStuckLane();
    answer(waiters, std::nullopt);
    startNext();
}

void FaviconWorker::leaveStuckLane()
{
    m_stuckLane = m_lane;
    m_lane = nullptr;
    m_running = nullptr; // its job comes back through finished() and is dropped there
    m_deadline.disconnect();
}

void FaviconWorker::finished(Job* done)
{
    std::unique_ptr<Job> job(done);
    if (job->lane == m_stuckLane) {
        g_async_queue_push(m_stuckLane->queue, &stopMark);
        m_stuckLane = nullptr;
        // The lane at work may have run past the limit meanwhile: it is left in turn.
        if (m_running && m_runningOverdue) {
            leaveStuckLane();
            startNext();
        }
        return;
    }
    m_deadline.disconnect();
    m_running = nullptr;
    if (!m_runningOverdue) {
        remember(job->key, job->result);
        answer(job->waiters, job->result);
    }
    startNext();
}

void FaviconWorker::remember(std::size_t key, std::optional<Bytes> result)
{
    if (m_recent.size() >= maxRemembered)
        m_recent.clear();
    m_recent.insert_or_assign(key, std::move(result));
}

void FaviconWorker::answer(const std::vector<std::weak_ptr<Done>>& waiters, const std::optional<Bytes>& result)
{
    for (const auto& waiter : waiters) {
        // Held while it runs: the answer may destroy its own request.
        if (auto done = waiter.lock())
            (*done)(result);
    }
}

void FaviconWorker::answerSoon(std::weak_ptr<Done> waiter, std::optional<Bytes> result)
{
    Glib::signal_idle().connect_once([waiter = std::move(waiter), result = std::move(result)] {
        if (auto done = waiter.lock())
            (*done)(result);
    });
}

} // namespace kovi
