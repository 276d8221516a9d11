#include "ui/layouts/panel_overlays.h"

#include "core/state/browser_state.h"
#include "ui/base/app_context.h"

namespace kovi {

PanelOverlays::PanelOverlays(AppContext& ctx, ViewSlots slots, Gtk::Overlay& host,
                             BesideCorners::Layout downloadsBeside)
    : m_ctx(ctx), m_slots(std::move(slots)), m_commandBarLayer(false, {}, 0.98),
      m_historyLayer(true, [this] { m_ctx.state.setIsHistoryPanelVisible(false); }),
      m_downloadsLayer(true, [this] { m_ctx.state.setIsDownloadsPanelVisible(false); }),
      m_downloadsCorners(host, std::move(downloadsBeside), m_slots.pageFocusArea)
{
    BrowserState& state = m_ctx.state;
    using Panel = BrowserState::Panel;
    for (auto [layer, panel] : {std::pair{&m_commandBarLayer, Panel::commandBar},
                                std::pair{&m_historyLayer, Panel::history},
                                std::pair{&m_downloadsLayer, Panel::downloads}}) {
        layer->setHost(&host);
        m_connections.add(layer->pressedBeside.connect([&state, panel] { state.raisePanel(panel); }));
    }
    m_downloadsLayer.setBesidePlace([this](int width, int height) { return m_downloadsCorners.place(width, height); });
    m_connections.add(m_downloadsCorners.moved.connect([this] { m_downloadsLayer.queue_resize(); }));
    // A change of an open panel's mode is told as a change of the open panels alone.
    for (auto* changed : {&state.isCommandBarVisibleChanged, &state.isHistoryPanelVisibleChanged,
                          &state.isDownloadsPanelVisibleChanged, &state.openPanelsChanged})
        m_connections.add(changed->connect([this] { refreshAll(); }));
    refreshAll(); // the flags belong to the state: a panel may be open already
}

void PanelOverlays::refreshAll()
{
    using Panel = BrowserState::Panel;
    refresh(m_commandBarLayer, Panel::commandBar, m_slots.commandBar);
    refresh(m_historyLayer, Panel::history, m_slots.historyPanel);
    refresh(m_downloadsLayer, Panel::downloads, m_slots.downloadsPanel);
}

void PanelOverlays::refresh(OverlayLayer& layer, BrowserState::Panel panel,
                            const std::function<Gtk::Widget*(AppContext&)>& make)
{
    const auto mode = m_ctx.state.panelMode(panel);
    // A closing panel fades out as it lay.
    if (mode)
        layer.setBeside(*mode == BrowserState::PanelMode::beside);
    if (&layer == &m_downloadsLayer)
        m_downloadsCorners.setLying(!mode                                       ? BesideCorners::Lying::leaving
                                    : *mode == BrowserState::PanelMode::beside ? BesideCorners::Lying::beside
                                                                               : BesideCorners::Lying::covering);
    if (mode.has_value() == layer.isPresented())
        return;
    if (!mode) {
        layer.dismiss();
        return;
    }
    Gtk::Widget* content = make ? make(m_ctx) : nullptr;
    // The command bar has no scrim of its own to show; the history and downloads panels keep
    // theirs, so a tap still closes them.
    if (!content && panel == BrowserState::Panel::commandBar)
        return;
    layer.present(content);
}

} // namespace kovi
