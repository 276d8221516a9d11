#pragma once

#include "core/support/scoped_connections.h"
#include "ui/design/bottom_bar_button.h"

#include <gtkmm/box.h>

namespace kovi {

class BrowserState;
class SidebarHost;

// The sidebar's downloads button, in the page's bottom corner on the sidebar's side, while the
// floating sidebar is out of sight and its badge has something to tell (downloads running or
// not seen yet): a file saved is told on the program's own controls even then. A click opens
// the downloads list, as the sidebar's button does. Main thread only; the state and the host
// outlive it.
class DownloadsCornerButton : public Gtk::Box {
public:
    DownloadsCornerButton(BrowserState& state, SidebarHost& host);
    BottomBarButton& button() { return m_button; }

private:
    void refresh();

    BrowserState& m_state;
    SidebarHost& m_host;
    BottomBarButton m_button;
    ScopedConnections m_connections;
};

} // namespace kovi
