#include "ui/web/page_close_request.h"

#include "core/support/gobject_ptr.h"
#include "core/support/text.h"
#include "ui/design/dialogs.h"

#include <adwaita.h>
#include <glibmm/main.h>
#include <webkit/webkit.h>

#include <cstring>
#include <string>

namespace kovi {

namespace {

struct Probe {
    std::weak_ptr<PageCloseRequest*> request;
    unsigned round;
};

} // namespace

PageCloseRequest::PageCloseRequest(WebKitWebView* view, std::function<void()> letGo, std::function<void()> bringToFront)
    : m_view(view)
    , m_letGo(std::move(letGo))
    , m_bringToFront(std::move(bringToFront))
    , m_token(std::make_shared<PageCloseRequest*>(this))
{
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
    if (m_question)
        answerPage(false);
}

bool PageCloseRequest::ask()
{
    if (m_phase == Phase::letGo)
        return true;
    if (m_phase == Phase::asking) {
        if (m_question)
            notifySoon([this] { showQuestion(); });
        return false;
    }
    m_phase = Phase::asking;
    m_closeSent = false;
    ++m_round;
    // A page without a leave-page handler, or without a running process, goes from inside this call.
    webkit_web_view_try_close(m_view);
    if (m_closeSent) {
        m_phase = Phase::letGo;
        return true;
    }

    m_bound = Glib::signal_timeout().connect([this] {
        if (m_phase == Phase::asking && !m_question) {
            m_phase = Phase::letGo;
            notifySoon([view = m_view, letGo = m_letGo] {
                webkit_web_view_terminate_web_process(view);
                letGo();
            });
        }
        return false;
    }, answerBoundMs);
    // The page's process takes requests in order: this one is answered once the page has
    // answered the close. A "close" before that may be the engine's giving up on a page still
    // at work, which may yet ask the user.
    webkit_web_view_evaluate_javascript(m_view, "0", -1, "kovi-close", nullptr, nullptr,
                                        &PageCloseRequest::onProbeAnswered, new Probe{m_token, m_round});
    return false;
}

void PageCloseRequest::onClose(WebKitWebView*, gpointer self) noexcept
{
    // Only the one sent from inside try_close counts; a page's own window.close() is not the
    // user's close.
    auto* request = static_cast<PageCloseRequest*>(self);
    if (request->m_phase == Phase::asking)
        request->m_closeSent = true;
}

gboolean PageCloseRequest::onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) noexcept
{
    auto* request = static_cast<PageCloseRequest*>(self);
    if (request->m_phase != Phase::asking || request->m_question
        || webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        return FALSE; // the engine shows it
    // The user answers now, however long it takes.
    request->m_question = webkit_script_dialog_ref(dialog);
    request->m_bound.disconnect();
    request->notifySoon([request] { request->showQuestion(); });
    return TRUE;
}

void PageCloseRequest::showQuestion()
{
    m_bringToFront();
    if (m_alert) {
        gtk_window_present(GTK_WINDOW(m_alert));
        return;
    }
    // Named, since a page brought to the front cannot draw itself while it waits for the answer.
    const char* title = webkit_web_view_get_title(m_view);
    const std::string body = title && !text::isBlank(title)
        ? "Changes you made on \u201c" + text::shownText(title) + "\u201d may not be saved."
        : std::string("Changes you made on this page may not be saved.");
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(m_view));
    GtkWidget* alert = adw_message_dialog_new(GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr, "Leave this page?",
                                              body.c_str());
    m_alert = ADW_MESSAGE_DIALOG(alert);
    adw_message_dialog_add_responses(m_alert, "stay", "Stay on Page", "leave", "Leave Page", nullptr);
    adw_message_dialog_set_response_appearance(m_alert, "leave", ADW_RESPONSE_DESTRUCTIVE);
    adw_message_dialog_set_default_response(m_alert, "stay");
    adw_message_dialog_set_close_response(m_alert, "stay");
    g_signal_connect(alert, "response", G_CALLBACK(&PageCloseRequest::onAlertAnswered), this);
    // Taken down with its window (at quit): the page keeps going as if the user stayed.
    g_signal_connect(alert, "destroy", G_CALLBACK(+[](GtkWidget* gone, gpointer self) {
        auto* request = static_cast<PageCloseRequest*>(self);
        g_signal_handlers_disconnect_by_data(gone, self);
        request->m_alert = nullptr;
        request->answerPage(false);
        request->m_phase = Phase::idle;
    }), this);
    presentOverParent(GTK_WINDOW(alert));
}

void PageCloseRequest::onAlertAnswered(AdwMessageDialog*, const char* response, gpointer self) noexcept
{
    auto* request = static_cast<PageCloseRequest*>(self);
    const bool leave = response && std::strcmp(response, "leave") == 0;
    request->answerPage(leave);
    if (leave)
        request->letGoSoon();
    else
        request->m_phase = Phase::idle; // the next close asks again
}

void PageCloseRequest::answerPage(bool leave)
{
    if (m_alert) {
        g_signal_handlers_disconnect_by_data(m_alert, this);
        closeAnsweredDialog(GTK_WINDOW(m_alert));
        m_alert = nullptr;
    }
    if (m_question) {
        webkit_script_dialog_confirm_set_confirmed(m_question, leave);
        webkit_script_dialog_close(m_question);
        webkit_script_dialog_unref(m_question);
        m_question = nullptr;
    }
}

void PageCloseRequest::onProcessTerminated(WebKitWebView*, int, gpointer self) noexcept
{
    // Nothing is left to lose, and the page will never answer.
    auto* request = static_cast<PageCloseRequest*>(self);
    if (request->m_phase != Phase::asking)
        return;
    request->answerPage(false);
    request->letGoSoon();
}

void PageCloseRequest::onProbeAnswered(GObject* view, GAsyncResult* result, gpointer data) noexcept
{
    std::unique_ptr<Probe> probe(static_cast<Probe*>(data));
    GError* error = nullptr;
    GObjectPtr<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
    g_clear_error(&error);
    auto token = probe->request.lock();
    if (!token)
        return;
    // The page answered the close without asking the user: it lets go (the engine keeps a page
    // only on the user's word).
    PageCloseRequest* request = *token;
    if (request->m_phase == Phase::asking && request->m_round == probe->round && !request->m_question)
        request->letGoSoon();
}

void PageCloseRequest::letGoSoon()
{
    m_phase = Phase::letGo;
    m_bound.disconnect();
    notifySoon(m_letGo);
}

void PageCloseRequest::notifySoon(std::function<void()> callback)
{
    // Out of the engine's signal: the callback may take the view down.
    m_notify.disconnect();
    m_notify = Glib::signal_idle().connect([callback = std::move(callback)] {
        callback();
        return false;
    });
}

} // namespace kovi
