#include "ui/design/bottom_bar_button.h"

#include "ui/design/symbols.h"

namespace kovi {

BottomBarButton::BottomBarButton(const char* symbol, const char* tooltip, const std::string& actionName)
{
    add_css_class("sidebar-bottom-button-slot");
    m_button.add_css_class("sidebar-bottom-button");
    m_button.set_has_frame(false);
    m_button.set_focus_on_click(false);
    m_button.set_tooltip_text(tooltip);
    setSymbol(symbol);
    m_button.set_child(m_image);
    m_button.set_action_name(actionName);
    // The badge overhangs the tile's corner; the overlay's own margin leaves room for it.
    m_button.set_margin_top(4);
    m_button.set_margin_end(6);
    set_child(m_button);
    add_overlay(m_badge);
}

void BottomBarButton::setSymbol(const char* symbol)
{
    kovi::setSymbol(m_image, symbol, 12);
}

} // namespace kovi
