#pragma once

#include "core/state/browser_state.h"
#include "core/support/scoped_connections.h"
#include "ui/base/view_slots.h"
#include "ui/design/overlay_layer.h"

#include <gtkmm/overlay.h>

#include <functional>

namespace kovi {

struct AppContext;

// The panels over a whole browser layout, back to front: the command bar, then the history and
// the downloads panels, each over a dimming scrim whose tap closes it. Each panel is built from
// ViewSlots when its BrowserState flag turns true (commandBar, historyPanel, downloadsPanel)
// and destroyed once it has faded after the flag turns false. It lies beside the page or covers
// it as BrowserState::panelMode says: beside it, at the place its layout gives, nothing is dimmed;
// a press on one beside the page is the user's going to it.
class PanelOverlays {
public:
    // How far a panel beside the page keeps from the page's edges.
    static constexpr int besideInset = 12;

    // Lays the panels over `host`, above its child and any overlays it has so far. The downloads
    // panel lies at `downloadsBeside` while it is beside the page.
    PanelOverlays(AppContext& ctx, ViewSlots slots, Gtk::Overlay& host, OverlayLayer::BesidePlace downloadsBeside = {});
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
    ScopedConnections m_connections;
};

} // namespace kovi
