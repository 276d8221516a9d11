#pragma once

#include "core/support/uuid.h"

#include <functional>
#include <memory>
#include <vector>

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace Gtk {
class Window;
}

namespace kovi {

struct AppContext;
class LeavePagesRequest;
struct Tab;

// The user's quit and deletion of a space, put first to the pages they would close: the pages of
// the tabs (all of them, or the space's) and, at a quit, those of the floating windows. Asked
// again while the pages are asked, it asks nothing more and brings the question to the front.
// Made by the application after the page layer and the floating windows, destroyed before them.
// Main thread only.
class PageLeaveGuard {
public:
    PageLeaveGuard(AppContext& ctx, std::function<Gtk::Window*()> mainWindow);
    ~PageLeaveGuard();
    PageLeaveGuard(const PageLeaveGuard&) = delete;
    PageLeaveGuard& operator=(const PageLeaveGuard&) = delete;

    // The user quits from window `from` (none: the main window): `quit` runs once the pages let
    // go, at once when none asks the user. The question goes over `from`, modal to it, so that
    // the keys go back there when the user keeps the pages.
    void quit(const std::function<void()>& quit, GtkWindow* from);

private:
    bool deleteSpace(const Uuid& spaceId);
    // The views of the tabs `which` picks; tabs not shown yet have none.
    std::vector<WebKitWebView*> tabViews(const std::function<bool(const Tab&)>& which) const;
    // True when the pages are being asked (by this request, or one already under way in `slot`):
    // `go` runs later, if the user lets them go. False when they let go at once. The question
    // goes over the first of `over` still shown when it comes, else over the main window.
    bool askFirst(std::unique_ptr<LeavePagesRequest>& slot, const std::vector<WebKitWebView*>& views,
                  const char* heading, const char* leave, std::vector<GtkWindow*> over, std::function<void()> go);

    AppContext& m_ctx;
    std::function<Gtk::Window*()> m_mainWindow;
    std::unique_ptr<LeavePagesRequest> m_quit;
    std::unique_ptr<LeavePagesRequest> m_deletion;
};

} // namespace kovi
