#pragma once

#include "core/support/gobject_ptr.h"
#include "ui/web/leave_alert.h"
#include "ui/web/page_leave_query.h"

#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace kovi {

// The user's quit or deletion of a space, put first to every page it would close: each is asked
// as a tab's close asks it, and when any asks (or waits on a dialog of its own), one alert names
// every such page and its answer goes to them all. Pages that let go, and those that do not
// answer within the bound, go without asking; a page that did not answer has its process ended
// when the pages go (also when the request goes with its question open, as the program ends), as
// a tab's close ends it. Nothing is ended when the user keeps the pages. Holds the views while it
// lives. Main thread only.
class LeavePagesRequest {
public:
    struct Wording {
        std::string heading; // "Quit Kovi?"
        std::string leave;   // the destructive answer: "Quit"
    };

    // `parent` gives the window the alert goes over when it is shown. `done` runs once, from the
    // main loop, when the question is over: with true when the pages may go, false when the user
    // keeps them. It may destroy the request.
    LeavePagesRequest(const std::vector<WebKitWebView*>& views, Wording wording, std::function<GtkWindow*()> parent,
                      std::function<void(bool leave)> done);
    ~LeavePagesRequest();
    LeavePagesRequest(const LeavePagesRequest&) = delete;
    LeavePagesRequest& operator=(const LeavePagesRequest&) = delete;

    // Asks the pages. True when every one lets go at once; then `done` never runs.
    bool ask();
    // Brings the alert to the front, when it is up.
    void present();

private:
    struct Page {
        GObjectPtr<WebKitWebView> view;
        std::unique_ptr<PageLeaveQuery> query;
        std::optional<PageLeaveQuery::Reply> reply; // none while the page is still asked
        bool named() const;                         // the question names it
    };

    void replied(Page& page, PageLeaveQuery::Reply reply);
    void showQuestion();
    void answered(bool leave);
    void finish(bool leave);
    // Ends the process of each page that did not answer (hung, or at its own dialog).
    void endUnansweredPages();

    Wording m_wording;
    std::function<GtkWindow*()> m_parent;
    std::function<void(bool leave)> m_done;
    std::vector<std::unique_ptr<Page>> m_pages;
    std::unique_ptr<LeaveAlert> m_alert;
    bool m_finished = false;
    sigc::connection m_notify;
};

} // namespace kovi
