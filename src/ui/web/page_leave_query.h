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
// its own question: the question is ours to put, so that the answer counts. A question the page
// asks after the query has replied (a slow handler, or one that runs once the page's own dialog is
// answered) is held too, and given the user's answer; one that comes after the user has answered,
// or after the query has gone, gets that answer at once (staying, unless the user let the page
// go): the engine never puts it over ours, nor after it. Only the latest ask of a page holds its
// question: one made by another query takes it over (this one is withdrawn and its question
// answered "stay"). Replies come from the main loop, never from under the engine's signals, so
// they may destroy the query and the view. Lives no longer than its view. Main thread only.
class PageLeaveQuery {
public:
    enum class Reply {
        letsGo,      // answered without asking the user, or its process ended
        asks,        // its question is held for the user's answer
        showsDialog, // it waits on a dialog of its own (an alert, its print dialog, a navigation's leave
                     // question): not hung, it answers once the user has answered that dialog
        silent,      // no answer within answerBoundMs (a handler that never returns, a hung process)
        withdrawn,   // another query asks the page now
    };
    static constexpr unsigned answerBoundMs = 1500;

    // Takes from now on the questions the page asks for our closes, before the engine shows any;
    // the factory of views calls it as it makes each (a page at a dialog of its own is told by
    // PageDialogs). A query made for a view not watched watches it from then on.
    static void watch(WebKitWebView* view);

    PageLeaveQuery(WebKitWebView* view, std::function<void(Reply)> replied);
    ~PageLeaveQuery();
    PageLeaveQuery(const PageLeaveQuery&) = delete;
    PageLeaveQuery& operator=(const PageLeaveQuery&) = delete;

    // Puts the close to the page. True when it lets go at once (no handler, no running process);
    // then nothing is replied. Otherwise one reply follows. Asking again while asked asks nothing.
    bool ask();
    bool isAsking() const { return m_phase != Phase::idle; }
    // Replied asks, showsDialog or silent, and the user's answer is not given yet.
    bool awaitsAnswer() const { return m_phase == Phase::answerDue; }
    // Gives the user's answer: to the held question, and to one the page asks later for this
    // close. The next ask asks the page again.
    void answer(bool leave);

private:
    struct Watch;
    enum class Phase { idle, waiting, answerDue };

    static Watch& watchOf(WebKitWebView* view);
    static void onClose(WebKitWebView*, gpointer self) noexcept;
    static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer watch) noexcept;
    static void onProcessTerminated(WebKitWebView*, int reason, gpointer self) noexcept;
    static void onProbeAnswered(GObject* view, GAsyncResult* result, gpointer data) noexcept;

    // The page asks the close of this query: held until the user answers.
    void takeQuestion(WebKitScriptDialog* question);
    void withdraw();
    void report(Reply reply);
    // The page is not being asked by this query any more.
    void endRound();
    void releaseQuestion(bool leave);

    WebKitWebView* m_view; // owned by whoever owns the query
    Watch& m_watch;        // lives with the view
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
