/*
 * Keeps the address field's text in step with the active tab and turns typed text into a page
 * load. The constructor seeds the shown URL and the text from the active tab; tab, active-tab and
 * verified-page changes call follow, which replaces the text only when the shown URL itself
 * changes, so what the user is typing survives unrelated updates. revert puts the shown URL back
 * into the field. navigate sends a trimmed address or search to the active tab, or opens a new tab
 * when there is none.
 */
#include "core/layouts/navigation_bar_model.h"

#include "core/state/browser_state.h"
#include "core/support/notification_center.h"
#include "core/support/notification_names.h"
#include "core/support/text.h"

namespace kovi {

NavigationBarModel::NavigationBarModel(BrowserState& state, NotificationCenter& notifications)
    : m_state(state), m_notifications(notifications)
{
    m_connections.add(state.activeTabIdChanged.connect([this] { follow(); }));
    m_connections.add(state.tabsChanged.connect([this] { follow(); }));
    m_connections.add(state.verifiedPagesChanged.connect([this] { follow(); }));
    if (auto tab = m_state.activeTab()) {
        m_shownUrl = tab->url;
        m_urlText = tab->url.string();
    }
}

void NavigationBarModel::follow()
{
    const auto tab = m_state.activeTab();
    std::optional<Url> url = tab ? std::optional<Url>(tab->url) : std::nullopt;
    // Compared before m_shownUrl is overwritten, so the field is refilled only on a real change of
    // address.
    const bool changed = url != m_shownUrl;
    m_shownUrl = url;
    // With no active tab the field keeps its text.
    if (changed && url) {
        m_urlText = url->string();
        urlTextChanged.emit();
    }
    // Sent on every call, since the padlock and back/forward may change even when the URL does
    // not.
    pageChanged.emit();
}

void NavigationBarModel::revert()
{
    // With nothing shown, revert clears the field; urlTextChanged fires only when the text
    // actually changes.
    std::string shown = m_shownUrl ? m_shownUrl->string() : std::string();
    if (m_urlText == shown)
        return;
    m_urlText = std::move(shown);
    urlTextChanged.emit();
}

bool NavigationBarModel::isSecure() const
{
    const auto tab = m_state.activeTab();
    if (!tab || tab->url.schemeLowercased() != "https")
        return false;
    const auto verified = m_state.verifiedPage(tab->id);
    // Secure only when the verified page for this tab is also https and has the same host and port
    // as the shown URL, so a stale verification for another host does not count.
    return verified && verified->schemeLowercased() == "https" && verified->host() == tab->url.host()
        && verified->port() == tab->url.port();
}

bool NavigationBarModel::canGoBack() const
{
    const auto tab = m_state.activeTab();
    return tab && tab->canGoBack;
}

bool NavigationBarModel::canGoForward() const
{
    const auto tab = m_state.activeTab();
    return tab && tab->canGoForward;
}

NavigationBarModel::Outcome NavigationBarModel::navigate()
{
    // Whitespace and newlines are trimmed; an empty or blank field does nothing.
    const std::string text = text::trimWhitespaceAndNewlines(m_urlText);
    if (text.empty())
        return Outcome::nothing;
    // The placeholder offers a search: text that is no address is searched for.
    const Url url = m_parser.parseURL(text).value_or(m_parser.searchURL(text));
    if (const auto active = m_state.activeTabId()) {
        m_notifications.post(notifications::webViewNavigate, *active, {{"url", url}});
        return Outcome::navigated;
    }
    // With no active tab the URL opens in a new tab instead.
    m_state.createNewTab(url);
    return Outcome::openedTab;
}

} // namespace kovi
