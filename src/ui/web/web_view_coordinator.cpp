#include "ui/web/web_view_coordinator.h"

#include "core/state/browser_state.h"
#include "core/support/gobject_ptr.h"
#include "core/web/favicon_candidates.h"
#include "core/web/navigation_policy.h"
#include "ui/design/open_menus.h"
#include "ui/web/favicon_capture.h"
#include "ui/web/page_activation.h"
#include "ui/web/page_close_request.h"
#include "ui/web/popup_shortcuts.h"
#include "ui/web/web_content.h"
#include "ui/web/web_view_pool.h"

#include <sigc++/adaptors/track_obj.h>
#include <glibmm/main.h>
#include <webkit/webkit.h>

#include <utility>
#include <vector>

namespace kovi {

namespace {

// A world of the program's own: the page's scripts cannot reach into it, so the DOM calls made
// there answer with the document's own icon links whatever the page has redefined in its world.
constexpr const char* iconsWorld = "kovi-page-icons";

// The page writes the addresses, so they are bounded here too, before they cross to the window.
std::string iconListingScript()
{
    const std::string count = std::to_string(FaviconCandidates::maxDeclared);
    const std::string length = std::to_string(FaviconCandidates::maxAddressBytes);
    return "(function () {\n"
           "  const found = [];\n"
           "  const links = document.querySelectorAll(\"link[rel~='icon'], link[rel='apple-touch-icon'], "
           "link[rel='shortcut icon']\");\n"
           "  for (let i = 0; i < links.length && found.length < " + count + "; ++i) {\n"
           "    const written = links[i].getAttribute('href');\n"
           "    if (!written || written.length > " + length + ")\n"
           "      continue;\n"
           "    const href = links[i].href;\n"
           "    if (href && href.length <= " + length + ")\n"
           "      found.push(href);\n"
           "  }\n"
           "  return found;\n"
           "})();";
}

// The strings of a script's answer: at most `maxCount` of them, each of at most `maxLength`
// characters. Each length is read before its string is copied, so a long one costs nothing.
std::vector<std::string> boundedStrings(JSCValue* list, std::size_t maxCount, std::size_t maxLength)
{
    std::vector<std::string> strings;
    if (!list || !jsc_value_is_array(list))
        return strings;
    auto lengthOf = [](JSCValue* value) {
        auto length = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(value, "length"));
        const double number = length && jsc_value_is_number(length.get()) ? jsc_value_to_double(length.get()) : 0;
        return number > 0 ? number : 0;
    };
    const double items = lengthOf(list);
    const std::size_t count = items < static_cast<double>(maxCount) ? static_cast<std::size_t>(items) : maxCount;
    for (std::size_t at = 0; at < count; ++at) {
        auto item = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property_at_index(list, static_cast<guint>(at)));
        if (!item || !jsc_value_is_string(item.get()) || lengthOf(item.get()) > static_cast<double>(maxLength))
            continue;
        char* text = jsc_value_to_string(item.get());
        strings.emplace_back(text ? text : "");
        g_free(text);
    }
    return strings;
}

struct ScriptCall {
    std::weak_ptr<WebViewCoordinator*> coordinator;
    std::string pageUrl;
};

std::optional<std::string> responseHeader(WebKitURIResponse* response, const char* name)
{
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if (!headers)
        return std::nullopt;
    const char* value = soup_message_headers_get_one(headers, name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

} // namespace

WebViewCoordinator::WebViewCoordinator(WebContent& web, Uuid tabId, WebKitWebView* view)
    : m_web(web)
    , m_tabId(tabId)
    , m_view(view)
    , m_token(std::make_shared<WebViewCoordinator*>(this))
{
    if (auto tab = web.state().tab(tabId))
        m_ownAddress = tab->url;
    setupNavigationNotifications();
    setupObservers();
}

WebViewCoordinator::~WebViewCoordinator()
{
    m_navigationObservers.clear();
    m_token.reset();
    disconnectView();
}

void WebViewCoordinator::disconnectView()
{
    m_closeRequest.reset();
    m_recountTimer.disconnect();
    m_favicon.reset();
    m_popupShortcuts.reset();
    if (m_view)
        g_signal_handlers_disconnect_by_data(m_view, this);
    if (m_backForwardList)
        g_signal_handlers_disconnect_by_data(m_backForwardList, this);
    if (m_findController)
        g_signal_handlers_disconnect_by_data(m_findController, this);
    m_view = nullptr;
    m_backForwardList = nullptr;
    m_findController = nullptr;
}

void WebViewCoordinator::setupObservers()
{
    WebKitWebView* view = m_view;
    if (!view)
        return;
    g_signal_connect(view, "notify::estimated-load-progress", G_CALLBACK(&WebViewCoordinator::onProgressChanged), this);
    g_signal_connect(view, "notify::is-loading", G_CALLBACK(&WebViewCoordinator::onProgressChanged), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(&WebViewCoordinator::onTitleChanged), this);
    g_signal_connect(view, "notify::uri", G_CALLBACK(&WebViewCoordinator::onUriChanged), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(&WebViewCoordinator::onLoadChanged), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(&WebViewCoordinator::onLoadFailed), this);
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(&WebViewCoordinator::onLoadFailedWithTlsErrors), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&WebViewCoordinator::onWebProcessTerminated), this);
    g_signal_connect(view, "resource-load-started", G_CALLBACK(&WebViewCoordinator::onResourceLoadStarted), this);
    g_signal_connect(view, "decide-policy", G_CALLBACK(&WebViewCoordinator::onDecidePolicy), this);
    g_signal_connect(view, "create", G_CALLBACK(&WebViewCoordinator::onCreate), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(&WebViewCoordinator::onContextMenu), this);
    g_signal_connect(view, "show-option-menu", G_CALLBACK(&WebViewCoordinator::onShowOptionMenu), this);
    g_signal_connect(view, "unmap", G_CALLBACK(&WebViewCoordinator::onUnmap), this);
    m_popupShortcuts = std::make_unique<PopupShortcuts>(GTK_WIDGET(view), [&web = m_web] { return web.popupShortcuts(); });
    m_backForwardList = webkit_web_view_get_back_forward_list(view);
    g_signal_connect(m_backForwardList, "changed", G_CALLBACK(&WebViewCoordinator::onBackForwardChanged), this);
    m_findController = webkit_web_view_get_find_controller(view);
    g_signal_connect(m_findController, "found-text", G_CALLBACK(&WebViewCoordinator::onFoundText), this);
    g_signal_connect(m_findController, "failed-to-find-text", G_CALLBACK(&WebViewCoordinator::onFailedToFindText), this);
}

void WebViewCoordinator::applyAppearance(bool isDarkMode)
{
    if (!m_view)
        return;
    // The view's background colour is the page's own canvas here, not a colour beneath the page:
    // black in the dark look would put the black text of every page without colours of its own
    // on black. Pages follow the dark look through prefers-color-scheme, which the toolkit's
    // colour scheme drives; the canvas stays the web's default white.
    (void)isDarkMode;
    GdkRGBA color{1, 1, 1, 1};
    webkit_web_view_set_background_color(m_view, &color);
}

bool WebViewCoordinator::askToClose()
{
    if (!m_view)
        return false;
    if (!m_closeRequest) {
        BrowserState& state = m_web.state();
        const Uuid tabId = m_tabId;
        m_closeRequest = std::make_unique<PageCloseRequest>(
            m_view, [&state, tabId] { state.removeTab(tabId); },
            // A tab closed from the sidebar while another is shown: its question is seen.
            [&state, tabId] {
                if (state.tab(tabId))
                    state.setActiveTabId(tabId);
            });
    }
    return !m_closeRequest->ask();
}

// ---- Observations ---------------------------------------------------------------------------

void WebViewCoordinator::onProgressChanged(WebKitWebView*, GParamSpec*, gpointer self) noexcept
{
    static_cast<WebViewCoordinator*>(self)->mirrorProgress();
}

void WebViewCoordinator::onTitleChanged(WebKitWebView*, GParamSpec*, gpointer self) noexcept
{
    static_cast<WebViewCoordinator*>(self)->mirrorTitle();
}

void WebViewCoordinator::onUriChanged(WebKitWebView*, GParamSpec*, gpointer self) noexcept
{
    static_cast<WebViewCoordinator*>(self)->mirrorAddress();
}

void WebViewCoordinator::onBackForwardChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer,
                                              gpointer self) noexcept
{
    static_cast<WebViewCoordinator*>(self)->mirrorHistoryButtons();
}

void WebViewCoordinator::mirrorProgress()
{
    if (!m_view)
        return;
    // A failed load keeps the loading indicator off with progress 0 until the next load starts,
    // whatever the engine reports while it winds the load down.
    if (m_failureShown) {
        m_web.state().updateTabLoading(m_tabId, false, 0);
        return;
    }
    const bool loading = webkit_web_view_is_loading(m_view);
    m_web.state().updateTabLoading(m_tabId, loading, webkit_web_view_get_estimated_load_progress(m_view));
    // The view stopped before it showed any page (the user stopped it, or a download took the
    // load): the address the tab holds now is its own, saved as it is and standing for it while
    // it loads again.
    if (!loading && !m_pageAddress) {
        if (auto tab = m_web.state().tab(m_tabId))
            m_ownAddress = tab->url;
        m_web.state().loadEnded(m_tabId);
    }
}

void WebViewCoordinator::mirrorTitle()
{
    if (!m_view)
        return;
    const char* title = webkit_web_view_get_title(m_view);
    if (NavigationPolicy::acceptsTitle(title))
        m_web.state().updateTabTitle(m_tabId, title);
}

void WebViewCoordinator::mirrorAddress()
{
    if (!m_view)
        return;
    // A failed load keeps the address that failed (see reportFailure), though the engine goes
    // back to the address of the page it still shows.
    if (m_failureShown)
        return;
    const char* uri = webkit_web_view_get_uri(m_view);
    if (auto address = Url::parse(uri ? uri : "")) {
        if (!webkit_web_view_is_loading(m_view)) {
            // Nothing loads: the address is the page's own, moved within it or given back when a
            // load was given up.
            if (m_pageAddress) {
                m_pageAddress = address;
                m_web.state().loadEnded(m_tabId);
            }
        } else if (m_pageAddress != address) {
            // Before the tab takes the address: the page on screen is what a quit saves meanwhile.
            if (auto shown = m_pageAddress ? m_pageAddress : m_ownAddress)
                m_web.state().loadStarted(m_tabId, *shown);
        }
    }
    std::optional<std::string> stored;
    if (auto tab = m_web.state().tab(m_tabId))
        stored = tab->url.string();
    if (!NavigationPolicy::acceptsAddress(stored, uri))
        return;
    if (auto url = Url::parse(uri))
        m_web.state().updateTabURL(m_tabId, *url);
}

void WebViewCoordinator::mirrorHistoryButtons()
{
    if (!m_view)
        return;
    m_web.state().updateTabNavigation(m_tabId, webkit_web_view_can_go_back(m_view), webkit_web_view_can_go_forward(m_view));
}

// ---- Navigation -----------------------------------------------------------------------------

void WebViewCoordinator::onLoadChanged(WebKitWebView*, int event, gpointer self) noexcept
{
    auto* coordinator = static_cast<WebViewCoordinator*>(self);
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        coordinator->didStartNavigation();
        break;
    case WEBKIT_LOAD_COMMITTED:
        coordinator->didCommitNavigation();
        break;
    case WEBKIT_LOAD_FINISHED:
        coordinator->didFinishNavigation();
        break;
    default:
        break;
    }
}

void WebViewCoordinator::didStartNavigation()
{
    // Until the new page commits the tab shows what the engine has not verified yet.
    m_web.state().setVerifiedPage(m_tabId, std::nullopt);
    m_loadFailed = false;
    m_failureShown = false;
    m_loadGivenUp = false;
    m_favicon.reset(); // the tab moves on: an icon of the previous page must not arrive
    mirrorAddress(); // the address being loaded, whatever failed before
    const char* uri = webkit_web_view_get_uri(m_view);
    if (auto url = Url::parse(uri ? uri : ""); url && NavigationPolicy::isBlockedPort(*url)) {
        // The engine would put a blank page in place of such an address and report no failure:
        // the tab keeps the address and says why it is not loaded.
        webkit_web_view_stop_loading(m_view);
        reportFailure(NavigationPolicy::blockedPortDescription(), uri);
        return;
    }
    m_web.state().setNavigationError(m_tabId, std::nullopt);
    m_web.state().updateTabLoading(m_tabId, true, 0);
}

void WebViewCoordinator::didCommitNavigation()
{
    m_loadGivenUp = false;
    mirrorHistoryButtons();
    GTlsCertificate* certificate = nullptr;
    GTlsCertificateFlags errors{};
    const bool secure = webkit_web_view_get_tls_info(m_view, &certificate, &errors);
    m_verifiedPage = NavigationPolicy::verifiedPage(webkit_web_view_get_uri(m_view), secure && certificate,
                                                    static_cast<unsigned>(errors));
    m_web.state().setVerifiedPage(m_tabId, m_verifiedPage);
    const char* committed = webkit_web_view_get_uri(m_view);
    m_pageAddress = Url::parse(committed ? committed : "");
    mirrorAddress();
    m_web.state().loadEnded(m_tabId);
    // The page now shown is a visit of the tab, whether or not the tab is the one on screen.
    m_web.state().recordNavigation(m_tabId);
    m_web.state().endFirstNavigation(m_tabId);
    m_loadingBeforeNavigate.reset();
    forgetFind();
}

void WebViewCoordinator::didFinishNavigation()
{
    // After a failure the engine still reports the end of the load; the error stays shown.
    if (m_loadFailed)
        return;
    mirrorAddress(); // the address the page moved to while it loaded is its own
    m_web.state().setNavigationError(m_tabId, std::nullopt);
    m_web.state().updateTabLoading(m_tabId, false, 1.0);
    captureFavicon();
    findInLoadedPage();
}

gboolean WebViewCoordinator::onLoadFailed(WebKitWebView*, int, const char* uri, GError* error, gpointer self) noexcept
{
    auto* coordinator = static_cast<WebViewCoordinator*>(self);
    const char* domain = error ? g_quark_to_string(error->domain) : "";
    coordinator->reportNavigationError(domain ? domain : "", error ? error->code : 0, error ? error->message : "", uri);
    // Our overlay shows the failure; the engine's own error page would replace the last page.
    return TRUE;
}

gboolean WebViewCoordinator::onLoadFailedWithTlsErrors(WebKitWebView*, const char* uri, GTlsCertificate*, int,
                                                       gpointer self) noexcept
{
    static_cast<WebViewCoordinator*>(self)->reportFailure(NavigationPolicy::certificateErrorDescription(), uri);
    return TRUE;
}

void WebViewCoordinator::reportNavigationError(const char* domain, int code, const char* message,
                                               const char* failingUri)
{
    m_loadFailed = true;
    m_loadGivenUp = false;
    if (NavigationPolicy::isIgnoredError(domain, code)) {
        // A stopped load, or one a download took: the page committed before is still shown.
        if (!m_failureShown)
            m_web.state().setVerifiedPage(m_tabId, m_verifiedPage);
        return;
    }
    // The address the engine refused is the server's choice (a redirect to data:): loaded again by
    // Try Again or at the next start, it would show what the engine refused. The tab keeps the
    // address it asked for.
    const char* kept = NavigationPolicy::isRefusedAddress(domain, code) ? webkit_web_view_get_uri(m_view) : failingUri;
    reportFailure(NavigationPolicy::errorDescription(domain, code, message ? message : "", failingUri ? failingUri : ""),
                  kept);
}

void WebViewCoordinator::reportFailure(const std::string& message, const char* failingUri)
{
    m_loadFailed = true;
    m_failureShown = true;
    m_verifiedPage.reset();
    m_web.state().setVerifiedPage(m_tabId, std::nullopt);
    m_web.state().updateTabLoading(m_tabId, false, 0);
    // The tab holds the address that failed: the field shows it, "Try Again" loads it and a quit
    // saves it, also while another load is under way.
    if (auto url = Url::parse(failingUri ? failingUri : "")) {
        m_web.state().updateTabURL(m_tabId, *url);
        m_pageAddress = url;
    }
    m_web.state().loadEnded(m_tabId);
    m_web.state().setNavigationError(m_tabId, message);
}

void WebViewCoordinator::onWebProcessTerminated(WebKitWebView*, int reason, gpointer self) noexcept
{
    static_cast<WebViewCoordinator*>(self)->webContentProcessDidTerminate(reason);
}

void WebViewCoordinator::onResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*,
                                               gpointer self) noexcept
{
    if (resource != webkit_web_view_get_main_resource(view))
        return;
    // The resource may outlive the coordinator: its handler holds the coordinator weakly.
    using Token = std::weak_ptr<WebViewCoordinator*>;
    g_signal_connect_data(resource, "failed", G_CALLBACK(&WebViewCoordinator::onMainResourceFailed),
                          new Token(static_cast<WebViewCoordinator*>(self)->m_token),
                          +[](gpointer token, GClosure*) { delete static_cast<Token*>(token); }, G_CONNECT_DEFAULT);
}

void WebViewCoordinator::onMainResourceFailed(WebKitWebResource*, GError* error, gpointer token) noexcept
{
    auto coordinator = static_cast<std::weak_ptr<WebViewCoordinator*>*>(token)->lock();
    if (!coordinator || !(*coordinator)->m_view)
        return;
    WebViewCoordinator& self = **coordinator;
    // A load stopped by the user, replaced or handed to a download reports its own failure.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) && !self.m_loadFailed
        && webkit_web_view_is_loading(self.m_view))
        self.m_loadGivenUp = true;
}

void WebViewCoordinator::webContentProcessDidTerminate(int reason)
{
    // Not a crash of the page: the engine ends it for the address it refused.
    const bool refused = std::exchange(m_loadGivenUp, false) && reason == WEBKIT_WEB_PROCESS_CRASHED;
    m_favicon.reset();
    m_loadFailed = true;
    m_failureShown = true;
    m_verifiedPage.reset();
    m_web.state().setVerifiedPage(m_tabId, std::nullopt);
    m_web.state().updateTabLoading(m_tabId, false, 0);
    m_web.state().loadEnded(m_tabId);
    m_web.state().setNavigationError(m_tabId, refused ? NavigationPolicy::refusedAddressDescription()
                                                      : std::string(NavigationPolicy::crashMessage));
    forgetFind();
}

// ---- Policy ---------------------------------------------------------------------------------

gboolean WebViewCoordinator::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, int type,
                                            gpointer self) noexcept
{
    auto* coordinator = static_cast<WebViewCoordinator*>(self);
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        return coordinator->decideNewWindow(decision);
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        return coordinator->decideResponse(decision);
    default:
        return FALSE;
    }
}

bool WebViewCoordinator::decideNewWindow(WebKitPolicyDecision* decision)
{
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    // The engine calls every request made in a click's handler the user's: one click that asks
    // for thirty windows gets one, and a request the page makes on its own gets none.
    auto url = pageMayOpen(action);
    if (url && webkit_navigation_action_is_user_gesture(action) && PageActivation::allowsNewWindow(m_view))
        openInNewTab(*url);
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

GtkWidget* WebViewCoordinator::onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) noexcept
{
    // Links that ask for a new window became tabs by the policy above. What else asks the engine
    // for a window is a page's script (window.open), which gets none here, and an "open in new
    // window" item of the page menu, which opens a new tab. The menu's request carries no user
    // gesture of the page (a script's does) and comes after the menu has closed: each menu allows
    // one.
    auto* coordinator = static_cast<WebViewCoordinator*>(self);
    if (!webkit_navigation_action_is_user_gesture(action) && std::exchange(coordinator->m_menuMayOpenWindow, false)) {
        if (auto url = pageMayOpen(action))
            coordinator->openInNewTab(*url);
    }
    return nullptr;
}

std::optional<Url> WebViewCoordinator::pageMayOpen(WebKitNavigationAction* action)
{
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    auto url = uri && *uri ? Url::parse(uri) : std::nullopt;
    if (!url || !NavigationPolicy::mayOpenInNewTab(*url))
        return std::nullopt;
    return url;
}

void WebViewCoordinator::openInNewTab(const Url& url)
{
    // The tab belongs to the space whose session this page has (its cookies and storage), whichever
    // space the user has gone to since the click: there it waits, and the user stays where they
    // are. In the space shown it becomes active, which replaces the view showing this page; that
    // happens after the engine's signal has returned, never under it.
    const WebViewPool::Entry* entry = m_web.pool().entry(m_tabId);
    const std::optional<Uuid> space = entry ? entry->spaceId : m_web.state().currentSpaceId();
    BrowserState& state = m_web.state();
    Glib::signal_idle().connect_once(sigc::track_object(
        [&state, url, space]() {
            state.addTabToItsSpace(Tab(Uuid::random(), url, std::nullopt, false, false, space, std::nullopt));
        },
        m_web));
}

gboolean WebViewCoordinator::onContextMenu(WebKitWebView* view, WebKitContextMenu* menu, WebKitHitTestResult*,
                                           gpointer self) noexcept
{
    // The engine asks for the menu after a round trip to the page's process; the view may be off
    // screen by then (another tab, another layout, split view), and the toolkit cannot show a
    // menu on a view that has left the window: it crashes.
    if (!gtk_widget_get_mapped(GTK_WIDGET(view))) {
        static_cast<WebViewCoordinator*>(self)->m_menuMayOpenWindow = false;
        return TRUE;
    }
    // The engine's items open a new window, which here is a new tab: they say so.
    static constexpr std::pair<WebKitContextMenuAction, const char*> labels[] = {
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, "Open Link in New Tab"},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, "Open Image in New Tab"},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, "Open Frame in New Tab"},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, "Open Video in New Tab"},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, "Open Audio in New Tab"},
    };
    std::vector<WebKitContextMenuItem*> items;
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next)
        items.push_back(static_cast<WebKitContextMenuItem*>(item->data));
    bool opensWindow = false;
    for (std::size_t at = 0; at < items.size(); ++at) {
        const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(items[at]);
        for (const auto& [stock, label] : labels) {
            if (action != stock)
                continue;
            webkit_context_menu_remove(menu, items[at]);
            webkit_context_menu_insert(menu, webkit_context_menu_item_new_from_stock_action_with_label(stock, label),
                                       static_cast<int>(at));
            opensWindow = true;
            break;
        }
    }
    static_cast<WebViewCoordinator*>(self)->m_menuMayOpenWindow = opensWindow;
    return FALSE; // the engine shows the menu
}

gboolean WebViewCoordinator::onShowOptionMenu(WebKitWebView* view, WebKitOptionMenu* menu, gpointer, gpointer) noexcept
{
    // A list's choices come the same way as the page menu, and crash the same way.
    if (gtk_widget_get_mapped(GTK_WIDGET(view)))
        return FALSE; // the engine shows them
    // Closed once the engine has taken the answer; closed under the signal, the page would take
    // the list for open and never open it again.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer refused) -> gboolean {
            webkit_option_menu_close(WEBKIT_OPTION_MENU(refused));
            return G_SOURCE_REMOVE;
        },
        g_object_ref(menu), g_object_unref);
    return TRUE;
}

void WebViewCoordinator::onUnmap(GtkWidget* view, gpointer) noexcept
{
    // The engine's popups over the page (its menu among them) close with the page: left open,
    // a menu stays on the view as it moves, and no right-click opens another.
    closeMenusWithin(view);
}

bool WebViewCoordinator::decideResponse(WebKitPolicyDecision* decision)
{
    auto* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(responseDecision);
    NavigationPolicy::Response info;
    const char* uri = response ? webkit_uri_response_get_uri(response) : nullptr;
    info.isHttp = uri && (g_str_has_prefix(uri, "http:") || g_str_has_prefix(uri, "https:"));
    if (uri)
        info.url = uri;
    if (const char* mime = response ? webkit_uri_response_get_mime_type(response) : nullptr)
        info.mimeType = mime;
    if (response)
        info.contentDisposition = responseHeader(response, "Content-Disposition");
    info.canShowMimeType = webkit_response_policy_decision_is_mime_type_supported(responseDecision);
    if (const char* suggested = response ? webkit_uri_response_get_suggested_filename(response) : nullptr)
        info.suggestedFilename = suggested;

    if (!NavigationPolicy::decideResponse(info).download) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    // The download continues this very request inside the page's own session; the download
    // handling names and records it.
    webkit_policy_decision_download(decision);
    if (webkit_response_policy_decision_is_main_frame_main_resource(responseDecision))
        keepPageAfterDownload();
    return TRUE;
}

void WebViewCoordinator::keepPageAfterDownload()
{
    // A shown page stays, and the engine gives its address back.
    auto page = std::exchange(m_loadingBeforeNavigate, std::nullopt);
    if (webkit_back_forward_list_get_current_item(m_backForwardList))
        return;
    if (!page) {
        // The tab's own address (a new tab's, a restored tab's) is the download: the tab has no
        // page to show. One sent to another address keeps the address it had.
        if (!m_sentElsewhere)
            m_web.state().leaveForDownload(m_tabId);
        return;
    }
    // The user's tab was sent to the download while it still loaded its page, none shown yet:
    // left as it is, it would be blank under the download's address. It goes back to that page.
    m_web.state().updateTabURL(m_tabId, *page);
    // Once the engine has let go of the load the download took.
    std::weak_ptr<WebViewCoordinator*> token = m_token;
    Glib::signal_idle().connect_once([token, address = page->string()] {
        if (auto coordinator = token.lock(); coordinator && (*coordinator)->m_view)
            webkit_web_view_load_uri((*coordinator)->m_view, address.c_str());
    });
}

// ---- Favicon --------------------------------------------------------------------------------

void WebViewCoordinator::captureFavicon()
{
    if (!m_view)
        return;
    const char* uri = webkit_web_view_get_uri(m_view);
    if (!uri || !*uri)
        return;
    static const std::string script = iconListingScript();
    auto* call = new ScriptCall{m_token, uri};
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()), iconsWorld,
                                        nullptr, nullptr, &WebViewCoordinator::onFaviconScriptDone, call);
}

void WebViewCoordinator::onFaviconScriptDone(GObject* source, GAsyncResult* result, gpointer data) noexcept
{
    std::unique_ptr<ScriptCall> call(static_cast<ScriptCall*>(data));
    GError* error = nullptr;
    auto value = GObjectPtr<JSCValue>::adopt(
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error));
    g_clear_error(&error);
    const std::vector<std::string> declared =
        boundedStrings(value.get(), FaviconCandidates::maxDeclared, FaviconCandidates::maxAddressBytes);
    auto coordinator = call->coordinator.lock();
    if (!coordinator)
        return;
    (*coordinator)->faviconCandidatesCollected(call->pageUrl, declared);
}

void WebViewCoordinator::faviconCandidatesCollected(const std::string& pageUrl, const std::vector<std::string>& declared)
{
    if (!m_view)
        return;
    const char* current = webkit_web_view_get_uri(m_view);
    if (!current || pageUrl != current)
        return; // the tab has moved on
    auto page = Url::parse(pageUrl);
    if (!page)
        return;
    auto candidates = FaviconCandidates::build(declared, *page);
    std::weak_ptr<WebViewCoordinator*> token = m_token;
    m_favicon = std::make_unique<FaviconCapture>(
        m_web.iconClient(), std::move(candidates), [this, token, pageUrl](FaviconCapture::Bytes bytes) {
            if (token.expired() || !m_view)
                return;
            const char* now = webkit_web_view_get_uri(m_view);
            if (!now || pageUrl != now)
                return; // an icon for a page the tab has left
            m_web.state().updateTabFavicon(m_tabId, std::move(bytes));
        });
}

} // namespace kovi
