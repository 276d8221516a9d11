#pragma once

#include "core/state/browser_state.h"
#include "core/support/scoped_connections.h"
#include "ui/base/view_slots.h"
#include "ui/design/overlay_layer.h"
#include "ui/layouts/beside_corners.h"

#include <gtkmm/overlay.h>

#include <functional>

namespace kovi {

struct AppContext;

// The panels over a whole browser layout, back to front: the command bar, then the history and
// the downloads panels, each over a dimming scrim whose tap closes it. Each panel is built from
// ViewSlots when its BrowserState flag turns true (commandBar, historyPanel, downloadsPanel)
// and destroyed once it has faded after the flag turns false. It lies beside the page or covers
// it as BrowserState::panelMode says: beside it, in a corner of the page its layout gives, where it
// covers neither the page's middle nor what holds the keys, nothing is dimmed; a press on one
// beside the page is the user's going to it.
class PanelOverlays {
public:
    // Lays the panels over `host`, above its child and any overlays it has so far. The downloads
    // panel lies in the corners of `downloadsBeside` while it is beside the page.
    PanelOverlays(AppContext& ctx, ViewSlots slots, Gtk::Overlay& host, BesideCorners::Layout downloadsBeside);
    PanelOverlays(const PanelOverlays&) = delete;
    PanelOverlays& operator=(const PanelOverlays&) = delete;

    OverlayLayer& commandBarLayer() { return m_commandBarLayer; }
    OverlayLayer& historyLayer() { return m_historyLayer; }
    OverlayLayer& downloadsLayer() { return m_downloadsLayer; }

private:
    void refresh(OverlayLayer& layer, BrowserState::Panel panel, const std::function<Gtk::Widget*(AppContext&)>& make);
    void refreshAll();

    AppContext& m_ctx;
    ViewSlots m_slots;
    OverlayLayer m_commandBarLayer;
    OverlayLayer m_historyLayer;
    OverlayLayer m_downloadsLayer;
    BesideCorners m_downloadsCorners;
    ScopedConnections m_connections;
};

} // namespace kovi
