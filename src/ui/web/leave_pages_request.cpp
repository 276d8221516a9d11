#include "ui/web/leave_pages_request.h"

#include "core/support/text.h"

#include <glibmm/main.h>
#include <webkit/webkit.h>

#include <algorithm>

namespace kovi {

namespace {

std::string pageName(WebKitWebView* view)
{
    if (auto title = LeaveAlert::quotedTitle(view))
        return *title;
    const char* address = webkit_web_view_get_uri(view);
    std::string quoted = address ? text::quotedInSentence(address) : std::string();
    return quoted.empty() ? std::string("an untitled page") : quoted;
}

} // namespace

bool LeavePagesRequest::Page::named() const
{
    // A page whose question another close took over asked all the same; one waiting on a dialog
    // of its own holds what the user typed as much as one that asks.
    return reply == PageLeaveQuery::Reply::asks || reply == PageLeaveQuery::Reply::withdrawn
           || reply == PageLeaveQuery::Reply::showsDialog;
}

LeavePagesRequest::LeavePagesRequest(const std::vector<WebKitWebView*>& views, Wording wording,
                                     std::function<GtkWindow*()> parent, std::function<void(bool leave)> done)
    : m_wording(std::move(wording))
    , m_parent(std::move(parent))
    , m_done(std::move(done))
{
    for (WebKitWebView* view : views) {
        auto page = std::make_unique<Page>();
        page->view = GObjectPtr<WebKitWebView>::ref(view);
        Page& asked = *page;
        page->query = std::make_unique<PageLeaveQuery>(view, [this, &asked](PageLeaveQuery::Reply reply) {
            replied(asked, reply);
        });
        m_pages.push_back(std::move(page));
    }
}

LeavePagesRequest::~LeavePagesRequest()
{
    m_notify.disconnect();
    m_alert.reset();
    // Gone with the question open, when the program ends by a signal: the pages go too.
    if (!m_finished)
        endUnansweredPages();
    m_pages.clear(); // held questions are answered "stay"
}

bool LeavePagesRequest::ask()
{
    bool waiting = false;
    for (auto& page : m_pages) {
        if (page->query->ask())
            page->reply = PageLeaveQuery::Reply::letsGo;
        else
            waiting = true;
    }
    return !waiting;
}

void LeavePagesRequest::present()
{
    if (m_alert)
        m_alert->present();
}

void LeavePagesRequest::replied(Page& page, PageLeaveQuery::Reply reply)
{
    page.reply = reply;
    // Once asked, the user's answer decides: a page that lets go meanwhile changes nothing.
    if (m_finished || m_alert)
        return;
    if (std::any_of(m_pages.begin(), m_pages.end(), [](const auto& p) { return !p->reply; }))
        return;
    if (std::any_of(m_pages.begin(), m_pages.end(), [](const auto& p) { return p->named(); }))
        showQuestion();
    else
        finish(true);
}

void LeavePagesRequest::showQuestion()
{
    std::vector<std::string> names;
    for (const auto& page : m_pages) {
        if (page->named())
            names.push_back(pageName(page->view.get()));
    }
    const std::string body = LeaveAlert::changesMayBeLost(std::move(names));
    m_alert = std::make_unique<LeaveAlert>(m_parent ? m_parent() : nullptr,
                                           LeaveAlert::Wording{m_wording.heading, body, "Cancel", m_wording.leave},
                                           [this](bool leave) { answered(leave); });
}

void LeavePagesRequest::answered(bool leave)
{
    m_alert.reset();
    for (auto& page : m_pages)
        page->query->answer(leave);
    finish(leave);
}

void LeavePagesRequest::finish(bool leave)
{
    m_finished = true;
    // Out of the alert's and the engine's signals: what follows takes the views down.
    m_notify = Glib::signal_idle().connect([this, leave] {
        if (leave)
            endUnansweredPages();
        auto done = m_done; // the call may destroy this request
        done(leave);
        return false;
    });
}

void LeavePagesRequest::endUnansweredPages()
{
    // Left alone, a page stuck in its handler would run on without a tab or a window, past the
    // program's end; so would one whose dialog the view takes down with it, once its script
    // goes on.
    for (auto& page : m_pages) {
        if (page->reply == PageLeaveQuery::Reply::silent || page->reply == PageLeaveQuery::Reply::showsDialog) {
            page->reply = PageLeaveQuery::Reply::letsGo;
            page->query->answer(true);
            webkit_web_view_terminate_web_process(page->view.get());
        }
    }
}

} // namespace kovi
