#include "ui/web/page_leave_query.h"

#include "core/support/gobject_ptr.h"

#include <glibmm/main.h>
#include <webkit/webkit.h>

namespace kovi {

namespace {

// The query a page's question belongs to now.
constexpr const char* askedByKey = "kovi-page-leave-query";

struct Probe {
    std::weak_ptr<PageLeaveQuery*> query;
    unsigned round;
};

} // namespace

PageLeaveQuery::PageLeaveQuery(WebKitWebView* view, std::function<void(Reply)> replied)
    : m_view(view)
    , m_replied(std::move(replied))
    , m_token(std::make_shared<PageLeaveQuery*>(this))
{
    g_signal_connect(view, "close", G_CALLBACK(&PageLeaveQuery::onClose), this);
    g_signal_connect(view, "script-dialog", G_CALLBACK(&PageLeaveQuery::onScriptDialog), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&PageLeaveQuery::onProcessTerminated), this);
}

PageLeaveQuery::~PageLeaveQuery()
{
    m_token.reset();
    m_bound.disconnect();
    m_notify.disconnect();
    g_signal_handlers_disconnect_by_data(m_view, this);
    releaseQuestion(false);
    endRound();
}

bool PageLeaveQuery::ask()
{
    if (m_phase != Phase::idle)
        return false;
    // A page answers one close at a time: one still asked by another query would keep this one
    // waiting past the bound.
    auto* other = static_cast<PageLeaveQuery*>(g_object_get_data(G_OBJECT(m_view), askedByKey));
    if (other && other != this)
        other->withdraw();
    m_closeSent = false;
    ++m_round;
    // A page without a leave-page handler, or without a running process, goes from inside this call.
    m_trying = true;
    webkit_web_view_try_close(m_view);
    m_trying = false;
    if (m_closeSent)
        return true;

    m_phase = Phase::waiting;
    g_object_set_data(G_OBJECT(m_view), askedByKey, this);
    m_bound = Glib::signal_timeout().connect([this] {
        if (m_phase == Phase::waiting)
            report(Reply::silent);
        return false;
    }, answerBoundMs);
    // The page's process takes requests in order: this one is answered once the page has
    // answered the close. A "close" before that may be the engine's giving up on a page still
    // at work, which may yet ask the user.
    webkit_web_view_evaluate_javascript(m_view, "0", -1, "kovi-close", nullptr, nullptr,
                                        &PageLeaveQuery::onProbeAnswered, new Probe{m_token, m_round});
    return false;
}

void PageLeaveQuery::answer(bool leave)
{
    if (m_phase != Phase::holding)
        return;
    releaseQuestion(leave);
    endRound();
}

void PageLeaveQuery::withdraw()
{
    if (m_phase == Phase::idle)
        return;
    // The page stays for now; the newer query asks it again.
    releaseQuestion(false);
    report(Reply::withdrawn);
}

void PageLeaveQuery::onClose(WebKitWebView*, gpointer self) noexcept
{
    // Only the one sent from inside try_close counts; a page's own window.close() is not the
    // user's close.
    auto* query = static_cast<PageLeaveQuery*>(self);
    if (query->m_trying)
        query->m_closeSent = true;
}

gboolean PageLeaveQuery::onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) noexcept
{
    auto* query = static_cast<PageLeaveQuery*>(self);
    if (query->m_phase != Phase::waiting
        || webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        return FALSE; // not ours: another query's, or the engine shows it
    // The user answers now, however long it takes.
    query->m_question = webkit_script_dialog_ref(dialog);
    query->m_phase = Phase::holding;
    query->m_bound.disconnect();
    query->report(Reply::asks);
    return TRUE;
}

void PageLeaveQuery::onProcessTerminated(WebKitWebView*, int, gpointer self) noexcept
{
    // Nothing is left to lose, and the page will never answer.
    auto* query = static_cast<PageLeaveQuery*>(self);
    if (query->m_phase == Phase::idle)
        return;
    query->releaseQuestion(false);
    query->report(Reply::letsGo);
}

void PageLeaveQuery::onProbeAnswered(GObject* view, GAsyncResult* result, gpointer data) noexcept
{
    std::unique_ptr<Probe> probe(static_cast<Probe*>(data));
    GError* error = nullptr;
    GObjectPtr<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
    g_clear_error(&error);
    auto token = probe->query.lock();
    if (!token)
        return;
    // The page answered the close without asking the user: it lets go (the engine keeps a page
    // only on the user's word).
    PageLeaveQuery* query = *token;
    if (query->m_phase == Phase::waiting && query->m_round == probe->round)
        query->report(Reply::letsGo);
}

void PageLeaveQuery::report(Reply reply)
{
    if (reply != Reply::asks)
        endRound();
    // Out of the engine's signal: the reply may take the view down. A later reply replaces one
    // not yet given: only where the page stands now counts.
    m_reply = reply;
    if (m_notify.connected())
        return;
    m_notify = Glib::signal_idle().connect([this] {
        m_notify.disconnect(); // a reply given from the call comes after it
        const Reply given = *std::exchange(m_reply, std::nullopt);
        auto replied = m_replied; // the call may destroy this query
        replied(given);
        return false;
    });
}

void PageLeaveQuery::endRound()
{
    m_phase = Phase::idle;
    m_bound.disconnect();
    if (g_object_get_data(G_OBJECT(m_view), askedByKey) == this)
        g_object_set_data(G_OBJECT(m_view), askedByKey, nullptr);
}

void PageLeaveQuery::releaseQuestion(bool leave)
{
    if (!m_question)
        return;
    webkit_script_dialog_confirm_set_confirmed(m_question, leave);
    webkit_script_dialog_close(m_question);
    webkit_script_dialog_unref(m_question);
    m_question = nullptr;
}

} // namespace kovi
