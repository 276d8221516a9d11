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
      m_panels(ctx, slots, *this,
               {[this] { return besidePage(); },
                // On the sidebar's side first, and at the top before the bottom: grown from there
                // into the full panel when pressed, it keeps what was pressed under the pointer.
                {BesideCorners::Corner::topLeft, BesideCorners::Corner::topRight, BesideCorners::Corner::bottomLeft,
                 BesideCorners::Corner::bottomRight}}),
      m_downloadsCorner(ctx.state, m_host)
{
    add_css_class("kovi-content-view");
    add_css_class("kovi-chrome");
    set_size_request(minimumWidth, minimumHeight);
    set_hexpand(true);
    set_vexpand(true);
    m_host.onSpaceSwipe = [this](int step) { switchToAdjacentSpace(step); };
    set_child(m_dock);
    // Over the page, beneath every panel.
    add_overlay(m_downloadsCorner);
    gtk_widget_insert_after(GTK_WIDGET(m_downloadsCorner.gobj()), GTK_WIDGET(gobj()), GTK_WIDGET(m_dock.gobj()));
}

ContentView::~ContentView() = default;

BesideCorners::Page ContentView::besidePage()
{
    // Right of the floating sidebar while that is shown (its showing and hiding lay the view out
    // again).
    graphene_rect_t free = m_pageArea.clearPageBounds(*this);
    if (!m_host.isPinned() && m_host.isSidebarVisible()) {
        graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0);
        FloatingSidebar& floating = m_dock.floating();
        if (gtk_widget_compute_point(GTK_WIDGET(floating.gobj()), GTK_WIDGET(gobj()), &origin, &origin)) {
            const float right = free.origin.x + free.size.width;
            free.origin.x = std::clamp(origin.x + static_cast<float>(floating.shownEdge()), free.origin.x, right);
            free.size.width = right - free.origin.x;
        }
    }
    return {m_pageArea.pageBounds(*this), free};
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
