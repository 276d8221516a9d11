#pragma once

#include "ui/web/leave_alert.h"
#include "ui/web/page_leave_query.h"

#include <sigc++/connection.h>

#include <functional>
#include <memory>

typedef struct _WebKitWebView WebKitWebView;

namespace kovi {

// The user's close of a page's tab or window, put to the page first: its leave-page handler runs
// and, when it asks, the user is asked in an alert over the page's window. `letGo` runs once the
// page lets go or the user answers that it may; nothing runs when the user keeps the page. A page
// waiting on a dialog of its own is asked about the same way. A page that has not answered within
// PageLeaveQuery::answerBoundMs (a handler that never returns, a hung process) is let go unless it
// is asking the user, and its process is ended first: left alone, it would run on without a tab
// (so is that of a page at its dialog that the user lets go). One whose process ends is let go
// too. A quit or a space's deletion that asks the page meanwhile takes its question over.
// Callbacks come from the main loop, never from under the engine's signals, so they may destroy
// the request and the view. Lives no longer than its view. Main thread only.
class PageCloseRequest {
public:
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
    void replied(PageLeaveQuery::Reply reply);
    void showQuestion();
    void answered(bool leave);
    void letGo();
    void notifySoon(std::function<void()> callback);

    WebKitWebView* m_view; // owned by whoever owns the request
    std::function<void()> m_letGo;
    std::function<void()> m_bringToFront;
    bool m_gone = false;        // the page has let go
    bool m_endsProcess = false; // it waits on its own dialog: its process ends if the user lets it go
    PageLeaveQuery m_query;
    std::unique_ptr<LeaveAlert> m_alert;
    sigc::connection m_notify;
};

} // namespace kovi
