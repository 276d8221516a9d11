#include "ui/layouts/traditional_browser_view.h"

#include "ui/base/app_context.h"

#include <algorithm>

namespace kovi {

namespace {

std::function<void(const Tab&)> quickView(AppContext& ctx, const ViewSlots& slots)
{
    if (!slots.openQuickView || !ctx.floatingWindows)
        return {};
    return [&ctx, open = slots.openQuickView](const Tab& tab) { open(ctx, tab); };
}

} // namespace

TraditionalBrowserView::TraditionalBrowserView(AppContext& ctx, const ViewSlots& slots)
    : m_tabBar(ctx.state, quickView(ctx, slots)), m_navigationBar(ctx), m_pageArea(ctx, slots),
      m_panels(ctx, slots, *this, [this](int width, int height) { return besidePlace(width, height); })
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

Gdk::Rectangle TraditionalBrowserView::besidePlace(int width, int height) const
{
    // Under the tab bar's downloads button: in the page's top-right corner, below the find bar.
    const graphene_rect_t page = m_pageArea.clearPageBounds(*this);
    const int inset = PanelOverlays::besideInset;
    const int right = static_cast<int>(page.origin.x + page.size.width);
    return Gdk::Rectangle(std::max(static_cast<int>(page.origin.x), right - width - inset),
                          static_cast<int>(page.origin.y) + inset, width, height);
}

void TraditionalBrowserView::setWindowMenu(const std::function<Gtk::Widget*()>& make)
{
    m_navigationBar.setWindowMenu(make ? make() : nullptr);
}

} // namespace kovi
