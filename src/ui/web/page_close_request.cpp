#include "ui/web/page_close_request.h"

#include <glibmm/main.h>
#include <webkit/webkit.h>

#include <string>

namespace kovi {

PageCloseRequest::PageCloseRequest(WebKitWebView* view, std::function<void()> letGo, std::function<void()> bringToFront)
    : m_view(view)
    , m_letGo(std::move(letGo))
    , m_bringToFront(std::move(bringToFront))
    , m_query(view, [this](PageLeaveQuery::Reply reply) { replied(reply); })
{
}

PageCloseRequest::~PageCloseRequest()
{
    m_notify.disconnect();
    m_alert.reset();
}

bool PageCloseRequest::ask()
{
    if (m_gone)
        return true;
    if (m_query.awaitsAnswer()) {
        notifySoon([this] { showQuestion(); });
        return false;
    }
    if (m_query.isAsking())
        return false;
    m_gone = m_query.ask();
    return m_gone;
}

void PageCloseRequest::replied(PageLeaveQuery::Reply reply)
{
    switch (reply) {
    case PageLeaveQuery::Reply::asks:
    case PageLeaveQuery::Reply::showsDialog:
        // One at its own dialog is not hung: it holds what the user typed as much as one asking.
        m_endsProcess = reply == PageLeaveQuery::Reply::showsDialog;
        showQuestion();
        break;
    case PageLeaveQuery::Reply::silent:
        m_query.answer(true);
        webkit_web_view_terminate_web_process(m_view);
        letGo();
        break;
    case PageLeaveQuery::Reply::letsGo:
        m_alert.reset();
        letGo();
        break;
    case PageLeaveQuery::Reply::withdrawn:
        m_alert.reset(); // the next close asks again
        break;
    }
}

void PageCloseRequest::showQuestion()
{
    if (!m_query.awaitsAnswer())
        return;
    m_bringToFront();
    if (m_alert) {
        m_alert->present();
        return;
    }
    // Named, since a page brought to the front cannot draw itself while it waits for the answer.
    const std::string body = LeaveAlert::changesMayBeLost({LeaveAlert::quotedTitle(m_view).value_or("this page")});
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(m_view));
    m_alert = std::make_unique<LeaveAlert>(GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr,
                                           LeaveAlert::Wording{"Leave this page?", body, "Stay on Page", "Leave Page"},
                                           [this](bool leave) { answered(leave); });
}

void PageCloseRequest::answered(bool leave)
{
    m_alert.reset();
    m_query.answer(leave);
    if (!leave)
        return; // the next close asks again
    m_gone = true;
    // The page's script would go on once its dialog goes with the view.
    if (m_endsProcess)
        webkit_web_view_terminate_web_process(m_view);
    // Out of the alert's signal: letting go takes the view down.
    notifySoon(m_letGo);
}

void PageCloseRequest::letGo()
{
    m_gone = true;
    auto letGo = m_letGo; // the call may destroy this request
    letGo();
}

void PageCloseRequest::notifySoon(std::function<void()> callback)
{
    m_notify.disconnect();
    m_notify = Glib::signal_idle().connect([callback = std::move(callback)] {
        callback();
        return false;
    });
}

} // namespace kovi
