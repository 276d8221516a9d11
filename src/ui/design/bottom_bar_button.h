#pragma once

#include "ui/design/count_badge.h"

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/overlay.h>

#include <string>

namespace kovi {

// A square icon button of the sidebar's bottom row that runs a command (its action name), with
// an optional count badge past its top-right corner (shown from 1 up).
class BottomBarButton : public Gtk::Overlay {
public:
    BottomBarButton(const char* symbol, const char* tooltip, const std::string& actionName);
    void setBadgeCount(int count) { m_badge.setCount(count); }
    int badgeCount() const { return m_badge.count(); }
    Gtk::Button& button() { return m_button; }
    Gtk::Label& badge() { return m_badge; }
    void setSymbol(const char* symbol);

private:
    Gtk::Button m_button;
    Gtk::Image m_image;
    CountBadge m_badge;
};

} // namespace kovi
