#pragma once

#include <glib.h>
#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <optional>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptDialog WebKitScriptDialog;
typedef struct _GObject GObject;
typedef struct _GAsyncResult GAsyncResult;

namespace kovi {

// Asks one page whether it lets go before its tab, its window or the program closes it: its
// leave-page handler runs, and a question it asks is held until the user's answer is given to it.
// The engine stops waiting for a page 50 ms after asking it to close and then drops the answer to
// its own question: the question is ours to put, so that the answer counts. Only the latest ask of
// a page holds its question: one made by another query takes it over (this one is withdrawn and
// its question answered "stay"). Replies come from the main loop, never from under the engine's
// signals, so they may destroy the query and the view. Lives no longer than its view. Main thread
// only.
class PageLeaveQuery {
public:
    enum class Reply {
        letsGo,    // answered without asking the user, or its process ended
        asks,      // its question is held for the user's answer
        silent,    // no answer within answerBoundMs (a handler that never returns, a hung process)
        withdrawn, // another query asks the page now
    };
    static constexpr unsigned answerBoundMs = 1500;

    PageLeaveQuery(WebKitWebView* view, std::function<void(Reply)> replied);
    ~PageLeaveQuery();
    PageLeaveQuery(const PageLeaveQuery&) = delete;
    PageLeaveQuery& operator=(const PageLeaveQuery&) = delete;

    // Puts the close to the page. True when it lets go at once (no handler, no running process);
    // then nothing is replied. Otherwise one reply follows. Asking again while asked asks nothing.
    bool ask();
    bool isAsking() const { return m_phase != Phase::idle; }
    bool holdsQuestion() const { return m_question != nullptr; }
    // Gives the held question the user's answer; the next ask asks the page again.
    void answer(bool leave);

private:
    enum class Phase { idle, waiting, holding };

    static void onClose(WebKitWebView*, gpointer self) noexcept;
    static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) noexcept;
    static void onProcessTerminated(WebKitWebView*, int reason, gpointer self) noexcept;
    static void onProbeAnswered(GObject* view, GAsyncResult* result, gpointer data) noexcept;

    void withdraw();
    void report(Reply reply);
    // The page is not being asked by this query any more.
    void endRound();
    void releaseQuestion(bool leave);

    WebKitWebView* m_view; // owned by whoever owns the query
    std::function<void(Reply)> m_replied;
    Phase m_phase = Phase::idle;
    bool m_trying = false;    // inside try_close
    bool m_closeSent = false; // the engine sent "close" from inside try_close
    unsigned m_round = 0;     // each ask is a round; answers of an earlier one are stale
    WebKitScriptDialog* m_question = nullptr;
    std::optional<Reply> m_reply; // the reply on its way
    sigc::connection m_bound;
    sigc::connection m_notify;
    // Held weakly by the probe's callback, which may come after the query is gone.
    std::shared_ptr<PageLeaveQuery*> m_token;
};

} // namespace kovi
