/*
 * Shows the downloads button with its badge count, set by refresh whenever the downloads, the
 * unseen downloads, the pin or the sidebar's visibility change.
 */
#include "ui/layouts/downloads_corner_button.h"

#include "core/commands/command_ids.h"
#include "core/state/browser_state.h"
#include "ui/base/command_action.h"
#include "ui/base/sidebar_host.h"

namespace kovi {

namespace {

// Clear of the 6-px strip that brings the sidebar in, and of the page frame's rounded corner.
constexpr int cornerGap = 16;

} // namespace

DownloadsCornerButton::DownloadsCornerButton(BrowserState& state, SidebarHost& host)
    : m_state(state), m_host(host),
      m_button("arrow.down.circle", "Downloads (Ctrl+Alt+J)", appAction(commands::showDownloads))
{
    add_css_class("kovi-downloads-corner");
    set_halign(Gtk::Align::START);
    set_valign(Gtk::Align::END);
    set_margin_start(cornerGap);
    set_margin_bottom(cornerGap);
    append(m_button);
    for (auto* changed : {&state.downloadsChanged, &state.unseenDownloadsChanged, &host.isPinnedChanged,
                          &host.isSidebarVisibleChanged})
        m_connections.add(changed->connect([this] { refresh(); }));
    refresh();
}

void DownloadsCornerButton::refresh()
{
    const int count = m_state.downloadsBadgeCount();
    m_button.setBadgeCount(count);
    // Visible only while the badge count is above zero and the sidebar is neither pinned nor
    // shown: a count of 2 with the floating sidebar in view hides it.
    set_visible(count > 0 && !m_host.isPinned() && !m_host.isSidebarVisible());
}

} // namespace kovi
