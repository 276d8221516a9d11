#pragma once

#include <glib.h>
#include <sigc++/connection.h>

#include <functional>
#include <memory>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptDialog WebKitScriptDialog;
typedef struct _GObject GObject;
typedef struct _GAsyncResult GAsyncResult;

namespace kovi {

// The user's close of a page's tab or window, put to the page first: its leave-page handler runs
// and, when it asks, the engine shows its question over the page. `letGo` runs once the page lets
// go or the user answers that it may; nothing runs when the user keeps the page. A page that has
// not answered within answerBoundMs (a handler that never returns, a hung process) is let go
// unless its question is being shown, and its process is ended first: left alone, it would run
// on without a tab. One whose process ends is let go too. Callbacks come from the main loop,
// never from under the engine's signals, so they may destroy the request and the view. Lives no
// longer than its view. Main thread only.
class PageCloseRequest {
public:
    static constexpr unsigned answerBoundMs = 1500;

    // `questionShown` (may be empty) runs as the page's question comes up, and again at each
    // close asked for while it is up.
    PageCloseRequest(WebKitWebView* view, std::function<void()> letGo, std::function<void()> questionShown);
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

    void letGoSoon();
    void notifySoon(std::function<void()> callback);

    WebKitWebView* m_view; // owned by whoever owns the request
    std::function<void()> m_letGo;
    std::function<void()> m_questionShown;
    Phase m_phase = Phase::idle;
    bool m_questionUp = false;
    bool m_closeSent = false; // the engine has sent "close" since the page was asked
    sigc::connection m_bound;
    sigc::connection m_notify;
    // Held weakly by the probe's callback, which may come after the request is gone.
    std::shared_ptr<PageCloseRequest*> m_token;
};

} // namespace kovi
