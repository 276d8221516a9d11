/*
 * Builds the settings window: a title strip showing the signed-in user's name, a tab bar over a
 * vertically scrolling area, and one tab view at a time inside that area. makeTabView creates a
 * new managed widget for each SettingsTab and passes it only the services that tab reads from the
 * context. The constructor lays out the widgets, attaches the theme and close keys, follows the
 * auth manager's user changes, and then opens the profile tab. selectTab swaps the scroller's
 * child. refreshUser keeps the title and the tab bar's user label in step with the current user.
 */
#include "ui/settings/settings_window.h"

#include "core/settings/auth_manager.h"
#include "ui/base/app_context.h"
#include "ui/design/theme.h"
#include "ui/settings/advanced_settings_tab.h"
#include "ui/settings/general_settings_tab.h"
#include "ui/settings/icon_settings_tab.h"
#include "ui/settings/links_settings_tab.h"
#include "ui/settings/max_settings_tab.h"
#include "ui/settings/profile_settings_tab.h"
#include "ui/settings/profiles_settings_tab.h"
#include "ui/settings/shortcuts_settings_tab.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/separator.h>
#include <gtkmm/shortcutcontroller.h>

namespace kovi {

namespace {

// Each call builds a fresh view, so state held in a previous view of the same tab is not kept. A
// value outside the listed cases gives nullptr.
Gtk::Widget* makeTabView(SettingsTab tab, AppContext& ctx)
{
    switch (tab) {
    case SettingsTab::profile:
        return Gtk::make_managed<ProfileSettingsTab>(ctx.auth);
    case SettingsTab::general:
        return Gtk::make_managed<GeneralSettingsTab>(ctx.state, ctx.appearance, ctx.preferences);
    case SettingsTab::profiles:
        return Gtk::make_managed<ProfilesSettingsTab>();
    case SettingsTab::max:
        return Gtk::make_managed<MaxSettingsTab>(ctx.preferences);
    case SettingsTab::links:
        return Gtk::make_managed<LinksSettingsTab>(ctx.preferences);
    case SettingsTab::shortcuts:
        return Gtk::make_managed<ShortcutsSettingsTab>();
    case SettingsTab::icon:
        return Gtk::make_managed<IconSettingsTab>();
    case SettingsTab::advanced:
        return Gtk::make_managed<AdvancedSettingsTab>(ctx.preferences);
    }
    return nullptr;
}

} // namespace

// The tab bar's callback routes every click to selectTab, so bar clicks and programmatic selection
// take the same path.
SettingsWindow::SettingsWindow(AppContext& ctx)
    : m_ctx(ctx), m_group(Gtk::WindowGroup::create()), m_tabBar([this](SettingsTab tab) { selectTab(tab); })
{
    add_css_class("kovi-settings-window");
    set_title("Settings");
    set_resizable(false);
    // Closing only hides the window; the object lives on with whoever owns it.
    set_hide_on_close(true);
    // In its own window group, grabs taken by windows of other groups do not apply to this window.
    m_group->add_window(*this);

    // The title strip is the window's title bar: the user's name between the desktop's own
    // window buttons.
    m_strip.add_css_class("kovi-settings-title-strip");
    m_strip.set_size_request(-1, titleStripHeight);
    m_title.add_css_class("kovi-settings-title");
    m_title.set_ellipsize(Pango::EllipsizeMode::END);
    m_title.set_max_width_chars(40);
    m_strip.set_title_widget(m_title);
    set_titlebar(m_strip);

    m_root.add_css_class("kovi-settings-root");
    // The title strip's height is taken out here, so strip plus content add up to contentHeight.
    m_root.set_size_request(contentWidth, contentHeight - titleStripHeight);
    m_root.append(m_tabBar);
    m_root.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
    m_scroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    m_scroller.set_vexpand(true);
    // With natural-height propagation off and vexpand on, the scroller fills what the root leaves
    // and scrolls long tabs instead of growing the fixed-size window.
    m_scroller.set_propagate_natural_height(false);
    m_root.append(m_scroller);
    set_child(m_root);

    m_ctx.theme.attach(*this);
    addCloseKeys();
    m_connections.add(m_ctx.auth.currentUserChanged.connect([this] { refreshUser(); }));
    refreshUser();
    // On this first call m_tabView is still null, so selectTab builds the view even if m_selected
    // already holds profile.
    selectTab(SettingsTab::profile);
}

void SettingsWindow::selectTab(SettingsTab tab)
{
    // Picking the tab already shown keeps its view and scroll position; the m_tabView check lets
    // the first call through.
    if (tab == m_selected && m_tabView)
        return;
    m_selected = tab;
    m_tabBar.setSelectedTab(tab);
    m_tabView = makeTabView(tab, m_ctx);
    m_scroller.set_child(*m_tabView);
    // A newly built tab starts at the top, not at the offset of the tab before it.
    m_scroller.get_vadjustment()->set_value(0);
}

void SettingsWindow::addCloseKeys()
{
    // Both shortcuts trigger GTK's built-in window.close action, so they behave like the title
    // bar's close button, which hides the window.
    auto close = Gtk::NamedAction::create("window.close");
    // Escape after the focused widget, which may use it first (an open choice list).
    auto escape = Gtk::ShortcutController::create();
    escape->add_shortcut(
        Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Escape, Gdk::ModifierType{}), close));
    // This controller stays in the default bubble phase.
    add_controller(escape);
    // Ctrl+W ahead of the application's shortcuts: it closes this window, as it closes a sheet,
    // never a tab of the browser window behind.
    auto closeWindow = Gtk::ShortcutController::create();
    // The capture phase runs this controller before any widget inside the window sees the key.
    closeWindow->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    closeWindow->add_shortcut(
        Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_w, Gdk::ModifierType::CONTROL_MASK), close));
    add_controller(closeWindow);
}

void SettingsWindow::refreshUser()
{
    const auto& user = m_ctx.auth.currentUser();
    // With no signed-in user, the title falls back to "Settings" and the tab bar label to
    // "Profile".
    m_title.set_text(user ? user->displayName : "Settings");
    m_tabBar.setUserName(user ? user->displayName : "Profile");
}

} // namespace kovi
