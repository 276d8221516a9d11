#include "ui/app/page_leave_guard.h"

#include "core/state/browser_state.h"
#include "core/support/gobject_ptr.h"
#include "ui/base/app_context.h"
#include "ui/web/leave_pages_request.h"
#include "ui/web/page_dialogs.h"
#include "ui/web/web_content.h"
#include "ui/windows/floating_windows.h"

#include <gtkmm/window.h>

#include <algorithm>

namespace kovi {

PageLeaveGuard::PageLeaveGuard(AppContext& ctx, std::function<Gtk::Window*()> mainWindow)
    : m_ctx(ctx)
    , m_mainWindow(std::move(mainWindow))
{
    ctx.state.setSpaceDeleteGuard([this](const Uuid& spaceId) { return deleteSpace(spaceId); });
}

PageLeaveGuard::~PageLeaveGuard()
{
    m_ctx.state.setSpaceDeleteGuard({});
}

void PageLeaveGuard::quit(const std::function<void()>& quit, GtkWindow* from)
{
    std::vector<WebKitWebView*> views = tabViews([](const Tab&) { return true; });
    if (FloatingWindows* floating = m_ctx.floatingWindows) {
        for (FloatingWindowController* kind : {&floating->smallWindow(), &floating->quickView()}) {
            for (std::size_t i = 0; i < kind->size(); ++i) {
                if (WebKitWebView* view = kind->window(i)->page().webView())
                    views.push_back(view);
            }
        }
    }
    // The window quit from may be a question that goes meanwhile (a tab's own, which this one
    // takes over): then the window that one was over.
    std::vector<GtkWindow*> over;
    for (GtkWindow* window = from; window; window = gtk_window_get_transient_for(window))
        over.push_back(window);
    // Once the quit is answered no page puts up a dialog: one that came as the program ended
    // stayed alone on screen and kept it running until answered.
    auto go = [quit] {
        PageDialogs::endAll();
        quit();
    };
    if (!askFirst(m_quit, views, "Quit Kovi?", "Quit", std::move(over), go))
        go();
}

bool PageLeaveGuard::deleteSpace(const Uuid& spaceId)
{
    // The tabs removeSpace takes with the space.
    auto views = tabViews([&spaceId](const Tab& tab) { return tab.spaceId == spaceId; });
    return askFirst(m_deletion, views, "Delete Space?", "Delete", {},
                    [&state = m_ctx.state, spaceId] { state.removeSpace(spaceId); });
}

std::vector<WebKitWebView*> PageLeaveGuard::tabViews(const std::function<bool(const Tab&)>& which) const
{
    if (!m_ctx.web)
        return {};
    // Named in the order they were opened.
    std::vector<const Tab*> tabs;
    for (const auto& [id, tab] : m_ctx.state.tabs()) {
        if (which(tab))
            tabs.push_back(&tab);
    }
    std::sort(tabs.begin(), tabs.end(), [](const Tab* a, const Tab* b) { return a->createdAt < b->createdAt; });
    std::vector<WebKitWebView*> views;
    for (const Tab* tab : tabs) {
        if (WebKitWebView* view = m_ctx.web->pool().webView(tab->id))
            views.push_back(view);
    }
    return views;
}

bool PageLeaveGuard::askFirst(std::unique_ptr<LeavePagesRequest>& slot, const std::vector<WebKitWebView*>& views,
                              const char* heading, const char* leave, std::vector<GtkWindow*> over,
                              std::function<void()> go)
{
    if (slot) {
        slot->present();
        return true;
    }
    // Held until the question comes: a window closed meanwhile is still there to be asked whether
    // it is shown.
    auto windows = std::make_shared<std::vector<GObjectPtr<GtkWindow>>>();
    for (GtkWindow* window : over)
        windows->push_back(GObjectPtr<GtkWindow>::ref(window));
    auto request = std::make_unique<LeavePagesRequest>(
        views, LeavePagesRequest::Wording{heading, leave},
        [this, windows]() -> GtkWindow* {
            for (const auto& window : *windows) {
                if (gtk_widget_get_visible(GTK_WIDGET(window.get())))
                    return window.get();
            }
            Gtk::Window* window = m_mainWindow ? m_mainWindow() : nullptr;
            return window ? window->gobj() : nullptr;
        },
        [&slot, go = std::move(go)](bool leave) {
            const auto finished = std::move(slot);
            if (leave)
                go();
        });
    if (request->ask())
        return false;
    slot = std::move(request);
    return true;
}

} // namespace kovi
