#include "ui/layouts/content_view.h"

#include "core/state/browser_state.h"
#include "ui/base/app_context.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace kovi {

namespace {

Gtk::Widget* makeSidebar(AppContext& ctx, const ViewSlots& slots, SidebarHost& host)
{
    return slots.sidebar ? slots.sidebar(ctx, host) : nullptr;
}

} // namespace

ContentView::ContentView(AppContext& ctx, ViewSlots slots)
    : m_ctx(ctx), m_pageArea(ctx, slots), m_dock(ctx, m_host, makeSidebar(ctx, slots, m_host), m_pageArea),
      m_panels(ctx, slots, *this, [this](int width, int height) { return besidePlace(width, height); })
{
    add_css_class("kovi-content-view");
    add_css_class("kovi-chrome");
    set_size_request(minimumWidth, minimumHeight);
    set_hexpand(true);
    set_vexpand(true);
    m_host.onSpaceSwipe = [this](int step) { switchToAdjacentSpace(step); };
    set_child(m_dock);
}

ContentView::~ContentView() = default;

Gdk::Rectangle ContentView::besidePlace(int width, int height)
{
    // By the sidebar's downloads button: in the page's bottom-left corner, right of the floating
    // sidebar while that is shown (its showing and hiding lay the view out again).
    const graphene_rect_t page = m_pageArea.clearPageBounds(*this);
    float left = page.origin.x;
    if (!m_host.isPinned() && m_host.isSidebarVisible()) {
        graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0);
        FloatingSidebar& floating = m_dock.floating();
        if (gtk_widget_compute_point(GTK_WIDGET(floating.gobj()), GTK_WIDGET(gobj()), &origin, &origin))
            left = std::max(left, origin.x + static_cast<float>(floating.shownEdge()));
    }
    const int inset = PanelOverlays::besideInset;
    const float bottom = page.origin.y + page.size.height;
    return Gdk::Rectangle(static_cast<int>(left) + inset,
                          std::max(static_cast<int>(page.origin.y), static_cast<int>(bottom) - height - inset), width,
                          height);
}

void ContentView::switchToAdjacentSpace(int step)
{
    const Date now = Clock::current().now();
    if (!(now.secondsSince(m_lastSpaceSwipeAt) > swipeInterval))
        return;
    // The page transition reads the direction when the shown space changes.
    m_pageArea.setSpaceStep(step);
    if (!m_ctx.state.switchSpace(step))
        return;
    m_lastSpaceSwipeAt = now;
    m_lastSpaceSwipeStep = step;
}

} // namespace kovi
