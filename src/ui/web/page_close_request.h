#pragma once

#include <glib.h>
#include <sigc++/connection.h>

#include <functional>
#include <memory>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptDialog WebKitScriptDialog;
typedef struct _AdwMessageDialog AdwMessageDialog;
typedef struct _GObject GObject;
typedef struct _GAsyncResult GAsyncResult;

namespace kovi {

// The user's close of a page's tab or window, put to the page first: its leave-page handler runs
// and, when it asks, the user is asked in an alert over the page's window. `letGo` runs once the
// page lets go or the user answers that it may; nothing runs when the user keeps the page. A page
// that has not answered within answerBoundMs (a handler that never returns, a hung process) is
// let go unless it is asking the user, and its process is ended first: left alone, it would run
// on without a tab. One whose process ends is let go too. Callbacks come from the main loop,
// never from under the engine's signals, so they may destroy the request and the view. Lives no
// longer than its view. Main thread only.
class PageCloseRequest {
public:
    static constexpr unsigned answerBoundMs = 1500;

    // `bringToFront` puts the page where the user sees it before it asks, and again at each close
    // asked for while it does.
    PageCloseRequest(WebKitWebView* view, std::function<void()> letGo, std::function<void()> bringToFront);
    ~PageCloseRequest();
    PageCloseRequest(const PageCloseRequest&) = delete;
    PageCloseRequest& operator=(const PageCloseRequest&) = delete;

    // Puts the close to the page. True when the page may go now (no handler, no running process,
    // or it has let go already); then nothing runs later. While the page is being asked, asking
    // again asks nothing and returns false.
    bool ask();

private:
    enum class Phase { idle, asking, letGo };

    static void onClose(WebKitWebView*, gpointer self) noexcept;
    static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) noexcept;
    static void onProcessTerminated(WebKitWebView*, int reason, gpointer self) noexcept;
    static void onProbeAnswered(GObject* view, GAsyncResult* result, gpointer data) noexcept;
    static void onAlertAnswered(AdwMessageDialog* alert, const char* response, gpointer self) noexcept;

    void showQuestion();
    // Gives the page the user's answer and takes the alert down.
    void answerPage(bool leave);
    void letGoSoon();
    void notifySoon(std::function<void()> callback);

    WebKitWebView* m_view; // owned by whoever owns the request
    std::function<void()> m_letGo;
    std::function<void()> m_bringToFront;
    Phase m_phase = Phase::idle;
    bool m_closeSent = false; // the engine sent "close" since the page was asked
    unsigned m_round = 0;     // each ask is a round; answers of an earlier one are stale
    // The page's question, held until the user answers it. The engine stops waiting for a page
    // 50 ms after asking it to close, and then drops the answer to its own question: the
    // question is ours to put, so that the answer counts.
    WebKitScriptDialog* m_question = nullptr;
    AdwMessageDialog* m_alert = nullptr;
    sigc::connection m_bound;
    sigc::connection m_notify;
    // Held weakly by the probe's callback, which may come after the request is gone.
    std::shared_ptr<PageCloseRequest*> m_token;
};

} // namespace kovi
