/*
 * Builds the traditional browser layout: a column of tab bar, navigation bar and page area, with
 * the panels overlaid on the whole view. While the downloads panel is beside the page, it is
 * placed from the page area's bounds, measured in this view's coordinates, trying corners in the
 * listed order.
 */
#include "ui/layouts/traditional_browser_view.h"

#include "ui/base/app_context.h"

namespace kovi {

namespace {

// Yields an empty function unless both the slot and the context's floating windows exist, so the
// tab bar then gets no quick-view action.
std::function<void(const Tab&)> quickView(AppContext& ctx, const ViewSlots& slots)
{
    if (!slots.openQuickView || !ctx.floatingWindows)
        return {};
    return [&ctx, open = slots.openQuickView](const Tab& tab) { open(ctx, tab); };
}

} // namespace

TraditionalBrowserView::TraditionalBrowserView(AppContext& ctx, const ViewSlots& slots)
    : m_tabBar(ctx.state, quickView(ctx, slots)), m_navigationBar(ctx), m_pageArea(ctx, slots),
      m_panels(ctx, slots, *this,
               {[this] { return BesideCorners::Page{m_pageArea.pageBounds(*this), m_pageArea.clearPageBounds(*this)}; },
                // Under the tab bar's downloads button first; the top before the bottom (see ContentView).
                {BesideCorners::Corner::topRight, BesideCorners::Corner::topLeft, BesideCorners::Corner::bottomRight,
                 BesideCorners::Corner::bottomLeft}})
{
    add_css_class("kovi-traditional-view");
    add_css_class("kovi-chrome");
    set_size_request(minimumWidth, minimumHeight);
    set_hexpand(true);
    set_vexpand(true);
    m_column.append(m_tabBar);
    m_column.append(m_navigationBar);
    m_column.append(m_pageArea);
    set_child(m_column);
}

TraditionalBrowserView::~TraditionalBrowserView() = default;

void TraditionalBrowserView::setWindowMenu(const std::function<Gtk::Widget*()>& make)
{
    // Without a maker, null goes to the navigation bar.
    m_navigationBar.setWindowMenu(make ? make() : nullptr);
}

} // namespace kovi
