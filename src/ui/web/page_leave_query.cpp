#include "ui/web/page_leave_query.h"

#include "core/support/gobject_ptr.h"
#include "ui/web/page_dialogs.h"

#include <glibmm/main.h>
#include <webkit/webkit.h>

namespace kovi {

namespace {

constexpr const char* watchKey = "kovi-page-leave-watch";
// The world of the probes: nothing the page's own scripts see.
constexpr const char* probeWorld = "kovi-close";

struct Probe {
    std::weak_ptr<PageLeaveQuery*> query;
    unsigned round;
};

} // namespace

// What outlives one query on a view: the closes of ours the page has not finished answering (a
// question that comes meanwhile is one of theirs), and the answer one gets when no query is there
// to hold it.
struct PageLeaveQuery::Watch {
    PageLeaveQuery* asking = nullptr; // the query whose close the page answers now
    unsigned closesOut = 0;
    bool lateAnswer = false; // the user's last answer; staying until one is given
};

void PageLeaveQuery::watch(WebKitWebView* view)
{
    watchOf(view);
}

PageLeaveQuery::Watch& PageLeaveQuery::watchOf(WebKitWebView* view)
{
    if (auto* watch = static_cast<Watch*>(g_object_get_data(G_OBJECT(view), watchKey)))
        return *watch;
    auto* watch = new Watch;
    // Freed as the view is finalized, after its signal handlers have gone.
    g_object_set_data_full(G_OBJECT(view), watchKey, watch, [](gpointer data) { delete static_cast<Watch*>(data); });
    g_signal_connect(view, "script-dialog", G_CALLBACK(&PageLeaveQuery::onScriptDialog), watch);
    return *watch;
}

PageLeaveQuery::PageLeaveQuery(WebKitWebView* view, std::function<void(Reply)> replied)
    : m_view(view)
    , m_watch(watchOf(view))
    , m_replied(std::move(replied))
    , m_token(std::make_shared<PageLeaveQuery*>(this))
{
    g_signal_connect(view, "close", G_CALLBACK(&PageLeaveQuery::onClose), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&PageLeaveQuery::onProcessTerminated), this);
}

PageLeaveQuery::~PageLeaveQuery()
{
    m_token.reset();
    m_bound.disconnect();
    m_notify.disconnect();
    g_signal_handlers_disconnect_by_data(m_view, this);
    // Gone unanswered: the page stays for now.
    if (m_phase != Phase::idle)
        m_watch.lateAnswer = false;
    releaseQuestion(false);
    endRound();
}

bool PageLeaveQuery::ask()
{
    if (m_phase != Phase::idle)
        return false;
    // A page answers one close at a time: one still asked by another query would keep this one
    // waiting past the bound.
    if (m_watch.asking && m_watch.asking != this)
        m_watch.asking->withdraw();
    m_closeSent = false;
    ++m_round;
    // A page without a leave-page handler, or without a running process, goes from inside this call.
    m_trying = true;
    webkit_web_view_try_close(m_view);
    m_trying = false;
    if (m_closeSent)
        return true;

    m_phase = Phase::waiting;
    m_watch.asking = this;
    ++m_watch.closesOut;
    // The page's process takes requests in order: this one is answered once the page has
    // answered the close. A "close" before that may be the engine's giving up on a page still
    // at work, which may yet ask the user.
    webkit_web_view_evaluate_javascript(m_view, "0", -1, probeWorld, nullptr, nullptr, &PageLeaveQuery::onProbeAnswered,
                                        new Probe{m_token, m_round});
    // A page waiting on its own dialog answers nothing until the user has answered that.
    if (PageDialogs::isShowing(m_view)) {
        report(Reply::showsDialog);
        return false;
    }
    m_bound = Glib::signal_timeout().connect([this] {
        if (m_phase == Phase::waiting)
            report(PageDialogs::isShowing(m_view) ? Reply::showsDialog : Reply::silent);
        return false;
    }, answerBoundMs);
    return false;
}

void PageLeaveQuery::answer(bool leave)
{
    if (m_phase != Phase::answerDue)
        return;
    m_watch.lateAnswer = leave;
    releaseQuestion(leave);
    endRound();
}

void PageLeaveQuery::takeQuestion(WebKitScriptDialog* question)
{
    if (m_question) {
        // Asked again before answering: not this close's.
        webkit_script_dialog_confirm_set_confirmed(question, FALSE);
        return;
    }
    // The user answers now, however long it takes.
    m_question = webkit_script_dialog_ref(question);
    if (m_phase == Phase::waiting)
        report(Reply::asks);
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

gboolean PageLeaveQuery::onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) noexcept
{
    auto& watch = *static_cast<Watch*>(data);
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM && watch.closesOut) {
        // The question of one of our closes: the query asking holds it; without one, the user
        // has answered already (or the query went unanswered), and the page gets that answer.
        if (watch.asking)
            watch.asking->takeQuestion(dialog);
        else
            webkit_script_dialog_confirm_set_confirmed(dialog, watch.lateAnswer);
        return TRUE;
    }
    return FALSE; // the page's own, shown by the engine (PageDialogs)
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
    Watch& watch = watchOf(WEBKIT_WEB_VIEW(view));
    if (watch.closesOut)
        --watch.closesOut;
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
    if (reply == Reply::letsGo || reply == Reply::withdrawn) {
        endRound();
    } else {
        // Whatever the page asks for this close from now on waits for the user's answer.
        m_phase = Phase::answerDue;
        m_bound.disconnect();
    }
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
    if (m_watch.asking == this)
        m_watch.asking = nullptr;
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
