// Where each area's views are plugged into the main window: one include and one assignment per
// view. Keep the order of ViewSlots.
#include "ui/base/view_slots.h"

#include "core/model/tab.h"
#include "core/state/browser_state.h"
#include "ui/ai/ai_view_slots.h"
#include "ui/base/app_context.h"
#include "ui/commandbar/command_bar_view.h"
#include "ui/library/library_view_slots.h"
#include "ui/settings/account_button.h"
#include "ui/settings/account_settings_view.h"
#include "ui/settings/settings_window_controller.h"
#include "ui/sidebar/sidebar_view.h"
#include "ui/web/page_focus_area.h"
#include "ui/web/web_view_slots.h"
#include "ui/windows/floating_windows.h"
#include "ui/windows/window_slots.h"

#include <memory>

namespace kovi {

// Every slot that needs the page layer checks ctx.web and yields nullptr without it, so a context
// made without web content still builds its views.
ViewSlots defaultViewSlots()
{
    ViewSlots slots;
    // Shared by the sidebar's extras and by slots.openQuickView; does nothing when the context has
    // no floating windows.
    auto openQuickView = [](AppContext& ctx, const Tab& tab) {
        if (FloatingWindows* floating = ctx.floatingWindows)
            floating->openSmallWindow(tab.url, tab.id);
    };
    slots.sidebar = [openQuickView](AppContext& ctx, SidebarHost& host) -> Gtk::Widget* {
        SidebarExtras extras;
        extras.pages = ctx.web;
        // Left empty without floating windows. The lambda keeps a reference to ctx, which must
        // outlive the sidebar view.
        if (ctx.floatingWindows)
            extras.openQuickView = [&ctx, openQuickView](const Tab& tab) { openQuickView(ctx, tab); };
        // A factory, not a widget: each call makes a new managed button, owned by whatever
        // container takes it.
        extras.accountButton = [&ctx]() -> Gtk::Widget* { return Gtk::make_managed<AccountButton>(ctx); };
        return makeSidebarView(ctx, host, std::move(extras));
    };
    slots.tabContent = [](AppContext& ctx, const Tab& tab) -> Gtk::Widget* {
        return ctx.web ? makeTabContentView(*ctx.web, tab) : nullptr;
    };
    slots.splitView = makeSplitView;
    slots.splitViewToolbar = makeSplitViewToolbar;
    slots.commandBar = makeCommandBarView;
    slots.findBar = [](AppContext& ctx) -> Gtk::Widget* { return ctx.web ? makeFindBarView(*ctx.web) : nullptr; };
    slots.historyPanel = makeHistoryPanel;
    slots.downloadsPanel = makeDownloadsPanel;
    slots.pageFocusArea = PageFocusArea::ask;
    slots.bookmarkStrip = makeBookmarkStrip;
    slots.librarySheet = makeLibrarySheet;
    slots.accountPanel = [](AppContext& ctx) -> Gtk::Widget* {
        // Over the browser, the panel's close button closes the panel as a tap on the scrim does.
        return Gtk::make_managed<AccountSettingsView>(ctx, [&ctx] { ctx.state.setIsAccountSettingsVisible(false); });
    };
    slots.extensionsSheet = [](AppContext& ctx, Gtk::Window& parent) -> Gtk::Window* {
        return ctx.web ? makeExtensionsSheet(*ctx.web, parent) : nullptr;
    };
    // A std::function copies its lambda, so the shared_ptr makes every copy of these slots open
    // settings through the same controller, which lives until the last copy goes.
    auto settings = std::make_shared<SettingsWindowController>();
    slots.openSettings = [settings](AppContext& ctx, Gtk::Window& parent) { settings->openSettings(ctx, parent); };
    slots.aiChatPanel = [](AppContext& ctx) { return makeAIChatPanel(ctx); };
    slots.aiSettingsPanel = makeAISettingsPanel;
    slots.openQuickView = openQuickView;
    return slots;
}

} // namespace kovi
