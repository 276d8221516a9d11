#include "ui/web/page_close_request.h"

#include "core/support/gobject_ptr.h"

#include <glibmm/main.h>
#include <webkit/webkit.h>

namespace kovi {

namespace {

using Token = std::weak_ptr<PageCloseRequest*>;

} // namespace

PageCloseRequest::PageCloseRequest(WebKitWebView* view, std::function<void()> letGo, std::function<void()> questionShown)
    : m_view(view)
    , m_letGo(std::move(letGo))
    , m_questionShown(std::move(questionShown))
    , m_token(std::make_shared<PageCloseRequest*>(this))
{
    // A "close" the page asks for itself (window.close()) is not the user's: only one answering
    // our own question counts.
    g_signal_connect(view, "close", G_CALLBACK(&PageCloseRequest::onClose), this);
    g_signal_connect(view, "script-dialog", G_CALLBACK(&PageCloseRequest::onScriptDialog), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&PageCloseRequest::onProcessTerminated), this);
}

PageCloseRequest::~PageCloseRequest()
{
    m_token.reset();
    m_bound.disconnect();
    m_notify.disconnect();
    g_signal_handlers_disconnect_by_data(m_view, this);
}

bool PageCloseRequest::ask()
{
    if (m_phase == Phase::letGo)
        return true;
    if (m_phase == Phase::asking) {
        if (m_questionUp)
            notifySoon(m_questionShown);
        return false;
    }
    m_phase = Phase::asking;
    m_questionUp = false;
    m_closeSent = false;
    // A page without a leave-page handler, or without a running process, goes from inside this call.
    webkit_web_view_try_close(m_view);
    if (m_closeSent) {
        m_phase = Phase::letGo;
        return true;
    }

    m_bound = Glib::signal_timeout().connect([this] {
        if (m_phase == Phase::asking && !m_questionUp) {
            m_phase = Phase::letGo;
            notifySoon([view = m_view, letGo = m_letGo] {
                webkit_web_view_terminate_web_process(view);
                letGo();
            });
        }
        return false;
    }, answerBoundMs);
    // The page's process takes requests in order: this one is answered once the page has
    // answered the close, after the "close" it may have sent. The engine also sends "close"
    // for a page that keeps it waiting, so only this answer tells that the page is not hung.
    webkit_web_view_evaluate_javascript(m_view, "0", -1, "kovi-close", nullptr, nullptr,
                                        &PageCloseRequest::onProbeAnswered, new Token(m_token));
    return false;
}

void PageCloseRequest::onClose(WebKitWebView*, gpointer self) noexcept
{
    auto* request = static_cast<PageCloseRequest*>(self);
    if (request->m_phase == Phase::asking)
        request->m_closeSent = true;
}

gboolean PageCloseRequest::onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) noexcept
{
    auto* request = static_cast<PageCloseRequest*>(self);
    if (request->m_phase == Phase::asking
        && webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
        // The user answers now, however long it takes.
        request->m_questionUp = true;
        request->m_bound.disconnect();
        request->notifySoon(request->m_questionShown);
    }
    return FALSE; // the engine shows its question
}

void PageCloseRequest::onProcessTerminated(WebKitWebView*, int, gpointer self) noexcept
{
    // Nothing is left to lose, and the page will never answer.
    auto* request = static_cast<PageCloseRequest*>(self);
    if (request->m_phase == Phase::asking)
        request->letGoSoon();
}

void PageCloseRequest::onProbeAnswered(GObject* view, GAsyncResult* result, gpointer data) noexcept
{
    std::unique_ptr<Token> weak(static_cast<Token*>(data));
    GError* error = nullptr;
    GObjectPtr<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
    g_clear_error(&error);
    auto token = weak->lock();
    if (!token || (*token)->m_phase != Phase::asking)
        return;
    PageCloseRequest* request = *token;
    if (request->m_closeSent) {
        request->letGoSoon();
        return;
    }
    // The user kept the page: the next close asks again.
    request->m_phase = Phase::idle;
    request->m_questionUp = false;
    request->m_bound.disconnect();
}

void PageCloseRequest::letGoSoon()
{
    m_phase = Phase::letGo;
    m_bound.disconnect();
    notifySoon(m_letGo);
}

void PageCloseRequest::notifySoon(std::function<void()> callback)
{
    if (!callback)
        return;
    // Out of the engine's signal: the callback may take the view down.
    m_notify.disconnect();
    m_notify = Glib::signal_idle().connect([callback = std::move(callback)] {
        callback();
        return false;
    });
}

} // namespace kovi
