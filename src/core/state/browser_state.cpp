/*
 * Holds the browser's live state, such as tabs, folders, spaces, open panels and view flags, and
 * turns changes into deferred signals and file writes. Most mutators open a ChangeScope or call
 * markChanged, which opens one when none is open. Each change sets a Property bit; when the
 * outermost scope closes, finishChanges writes the flagged files, then emits one signal per
 * changed property and tabClosed per erased tab. Construction restores saved state with
 * m_isRestoringState set, so the did-set hooks return at once. Afterwards, changing the current
 * space or active tab runs follow-up steps that may re-enter each other inside the same scope.
 */
#include "core/state/browser_state.h"

#include "core/settings/persisted_bool.h"
#include "core/state/desktop_files.h"
#include "core/support/notification_center.h"
#include "core/support/notification_names.h"
#include "core/support/storage_paths.h"

#include <glibmm/main.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kovi {

NameTable<BrowserLayoutMode> rawValueNames(BrowserLayoutMode)
{
    // Names stored in the preferences for the layout mode.
    static constexpr NamedCase<BrowserLayoutMode> names[] = {
        {BrowserLayoutMode::vertical, "vertical"},
        {BrowserLayoutMode::traditional, "traditional"},
    };
    return names;
}

// ---- Construction ------------------------------------------------------------------------

BrowserState::BrowserState(std::optional<std::string> storageDirectory, Preferences& preferences,
                           NotificationCenter& notifications, BrowserLibrary& library)
    : m_preferences(preferences)
    , m_notifications(notifications)
    , m_library(library)
    , m_storage(storageDirectory ? std::move(*storageDirectory) : paths::defaultStorageDirectory())
    , m_desktop{desktop::openFile, desktop::showInFolder}
{
    // A missing or unknown stored name falls back to the vertical layout.
    m_layoutMode = fromRawValue<BrowserLayoutMode>(preferences.get(prefs::browserLayoutMode))
                       .value_or(BrowserLayoutMode::vertical);
    m_isDevToolsEnabled = preferences.get(prefs::isDevToolsEnabled);
    m_isBrowserBezelEnabled = preferences.get(prefs::isBrowserBezelEnabled);

    watchWriteFailures();
    // While this is set, didSetCurrentSpaceId and didSetActiveTabId return at once. Restoring the
    // saved ids therefore neither switches spaces nor touches access dates, history or the state
    // file.
    m_isRestoringState = true;
    load();
    m_isRestoringState = false;

    {
        // One scope covers the repair and the save, so their changes are written and signalled
        // together when it closes.
        ChangeScope scope(*this);
        const Tab* active = m_activeTabId ? findTab(*m_activeTabId) : nullptr;
        // A saved active tab that is gone, or that belongs to another space, is replaced by the
        // current space's preferred tab. Restoring is over by now, so this runs the full
        // activation steps.
        if (!active || active->spaceId != m_currentSpaceId)
            setActiveTabId(preferredTabId(m_currentSpaceId));
        saveState();
    }

    // The timer only fires after a full interval, so one pass also runs right away.
    startAutoArchiveTimer();
    autoArchiveTabsIfNeeded();
}

BrowserState::~BrowserState()
{
    // Disconnects the timer first so its slot, which captures this, cannot run during or after
    // destruction. The pending download and page-report flushes are cancelled as well.
    m_autoArchiveTimer.disconnect();
    m_downloadFlush.cancel();
    m_pageReportFlush.cancel();
}

void BrowserState::startAutoArchiveTimer()
{
    // Dropping any earlier connection keeps a second call from leaving two timers running.
    m_autoArchiveTimer.disconnect();
    // Safe: the connection is dropped in the destructor, so the slot never outlives `this`.
    m_autoArchiveTimer = Glib::signal_timeout().connect_seconds(
        [this] {
            autoArchiveTabsIfNeeded();
            // Returning true keeps the timeout repeating.
            return true;
        },
        autoArchiveIntervalSeconds);
}

// ---- Deferred change signals ---------------------------------------------------------------

BrowserState::ChangeScope::ChangeScope(BrowserState& state)
    : m_state(state)
{
    // Scopes nest, and only the outermost one flushes.
    ++m_state.m_changeDepth;
}

BrowserState::ChangeScope::~ChangeScope()
{
    // Inside setActiveTabId, for example, putTab's scope takes the depth from 2 to 1 and does
    // nothing. The outer scope then takes it to 0 and calls finishChanges once for both.
    if (--m_state.m_changeDepth == 0)
        m_state.finishChanges();
}

void BrowserState::markChanged(Property property)
{
    // With no scope open, a temporary one makes this change flush and signal as soon as it closes
    // here.
    if (m_changeDepth == 0) {
        ChangeScope scope(*this);
        m_changed.set(static_cast<std::size_t>(property));
        return;
    }
    m_changed.set(static_cast<std::size_t>(property));
}

void BrowserState::finishChanges()
{
    // Files first, so a slot that looks at them sees the operation's result.
    std::vector<std::string> written;
    // exchange clears each pending flag as it is read. A save requested by a slot during the
    // emission below therefore starts a fresh write.
    if (std::exchange(m_stateSavePending, false)) {
        // Normally m_savedWhileLoading is used as it stands. Only while tabs are leaving for a
        // download is a copy made, with each such tab's id mapped to an empty value.
        const StateFile::Substitutes* substitutes = &m_savedWhileLoading;
        StateFile::Substitutes withLeaving; // made only while a tab leaves for a download
        if (!m_leavingForDownload.empty()) {
            withLeaving = m_savedWhileLoading;
            for (const Uuid& id : m_leavingForDownload)
                withLeaving.insert_or_assign(id, std::nullopt);
            substitutes = &withLeaving;
        }
        m_stateFile.write(m_tabs, m_folders, m_spaces, m_currentSpaceId, m_activeTabId, *substitutes,
                          m_openedForFirstNavigation);
        m_stateReportsUnsaved = false;
        // written lists the files this pass wrote, which the retry below is handed.
        written.emplace_back(stateFileName);
    }
    if (std::exchange(m_historySavePending, false)) {
        m_historyLog.write();
        written.emplace_back(historyFileName);
    }
    if (std::exchange(m_downloadsSavePending, false)) {
        m_downloadLog.write();
        written.emplace_back(downloadsFileName);
    }
    if (std::exchange(m_canvasesSavePending, false)) {
        writeCanvasesFile();
        written.emplace_back(canvasesFileName);
    }
    // Each save also tries again the files whose last write failed (a full disk, a folder that
    // could not be made), so a change that happened meanwhile is not lost.
    if (!written.empty() && m_storage.hasFailedWrites())
        m_storage.retryFailedWrites(written);

    // Take the sets before emitting: a slot may start another operation, which then emits its
    // own changes from a scope of its own.
    PropertySet changed = std::exchange(m_changed, {});
    // Taken with the changed set, so a tab erased by a slot is reported by that slot's own scope
    // and not lost here.
    std::vector<Uuid> closed = std::exchange(m_closedTabs, {});
    // Signals go out in Property order, one per property however often it was marked. tabClosed
    // follows for each erased tab, then saveFailed at most once.
    for (std::size_t i = 0; i < changed.size(); ++i) {
        if (changed[i])
            signalFor(static_cast<Property>(i)).emit();
    }
    for (const Uuid& id : closed)
        tabClosed.emit(id);
    if (std::exchange(m_saveFailureStarted, false))
        saveFailed.emit();
}

sigc::signal<void()>& BrowserState::signalFor(Property property)
{
    switch (property) {
    case Property::layoutMode: return layoutModeChanged;
    case Property::tabs: return tabsChanged;
    case Property::navigationErrors: return navigationErrorsChanged;
    case Property::verifiedPages: return verifiedPagesChanged;
    case Property::folders: return foldersChanged;
    case Property::spaces: return spacesChanged;
    case Property::currentSpaceId: return currentSpaceIdChanged;
    case Property::activeTabId: return activeTabIdChanged;
    case Property::splitViewConfig: return splitViewConfigChanged;
    case Property::activeSplitSide: return activeSplitSideChanged;
    case Property::history: return historyChanged;
    case Property::isHistoryPanelVisible: return isHistoryPanelVisibleChanged;
    case Property::downloads: return downloadsChanged;
    case Property::unseenDownloads: return unseenDownloadsChanged;
    case Property::isDownloadsPanelVisible: return isDownloadsPanelVisibleChanged;
    case Property::isFindInPageVisible: return isFindInPageVisibleChanged;
    case Property::findInPageQuery: return findInPageQueryChanged;
    case Property::isDevToolsEnabled: return isDevToolsEnabledChanged;
    case Property::isAIChatVisible: return isAIChatVisibleChanged;
    case Property::isKoviMaxSettingsVisible: return isKoviMaxSettingsVisibleChanged;
    case Property::canvases: return canvasesChanged;
    case Property::activeKoviCanvasId: return activeKoviCanvasIdChanged;
    case Property::isKoviCanvasViewVisible: return isKoviCanvasViewVisibleChanged;
    case Property::isLibraryVisible: return isLibraryVisibleChanged;
    case Property::isExtensionsVisible: return isExtensionsVisibleChanged;
    case Property::isAccountSettingsVisible: return isAccountSettingsVisibleChanged;
    case Property::isLayoutSettingsVisible: return isLayoutSettingsVisibleChanged;
    case Property::isCommandBarVisible: return isCommandBarVisibleChanged;
    case Property::commandBarMode: return commandBarModeChanged;
    case Property::isSidebarCollapsed: return isSidebarCollapsedChanged;
    case Property::sidebarWidth: return sidebarWidthChanged;
    case Property::isBrowserBezelEnabled: return isBrowserBezelEnabledChanged;
    case Property::openPanels: return openPanelsChanged;
    case Property::count: break;
    }
    // Only reached for Property::count, which names no property; tabsChanged is returned then.
    return tabsChanged;
}

template <class T>
void BrowserState::assign(T& storage, T value, Property property)
{
    // An equal value marks nothing, so no signal fires.
    if (storage == value)
        return;
    ChangeScope scope(*this);
    storage = std::move(value);
    markChanged(property);
}

template <class T>
void BrowserState::assignEntry(std::unordered_map<Uuid, T>& map, const Uuid& tabId, std::optional<T> value,
                               Property property)
{
    ChangeScope scope(*this);
    // An empty value removes the entry, and is signalled only when an entry was actually there.
    if (!value) {
        if (map.erase(tabId) > 0)
            markChanged(property);
        return;
    }
    auto it = map.find(tabId);
    // An entry already equal to the value is left alone and not marked.
    if (it != map.end() && it->second == *value)
        return;
    map.insert_or_assign(tabId, std::move(*value));
    markChanged(property);
}

// ---- Record helpers ----------------------------------------------------------------------

Tab* BrowserState::findTab(const Uuid& id)
{
    auto it = m_tabs.find(id);
    // The pointer stays valid until that tab is erased, since unordered_map keeps element
    // addresses across inserts and rehashes.
    return it == m_tabs.end() ? nullptr : &it->second;
}

const Tab* BrowserState::findTab(const Uuid& id) const
{
    auto it = m_tabs.find(id);
    return it == m_tabs.end() ? nullptr : &it->second;
}

TabFolder* BrowserState::findFolder(const Uuid& id)
{
    auto it = m_folders.find(id);
    return it == m_folders.end() ? nullptr : &it->second;
}

int BrowserState::spaceIndex(const std::optional<Uuid>& id) const
{
    // Returns -1 for no id or for an id no space has; otherwise it is the position in the ordered
    // space list, found by a linear scan.
    if (!id)
        return -1;
    for (std::size_t i = 0; i < m_spaces.size(); ++i) {
        if (m_spaces[i].id == *id)
            return static_cast<int>(i);
    }
    return -1;
}

int BrowserState::currentSpaceIndex() const
{
    return spaceIndex(m_currentSpaceId);
}

void BrowserState::putTab(const Tab& tab)
{
    ChangeScope scope(*this);
    // Inserts a new tab or overwrites the record with the same id; either way tabs are marked.
    m_tabs.insert_or_assign(tab.id, tab);
    m_stateFile.forgetTab(tab.id);
    markChanged(Property::tabs);
}

void BrowserState::putFolder(const TabFolder& folder)
{
    ChangeScope scope(*this);
    m_folders.insert_or_assign(folder.id, folder);
    markChanged(Property::folders);
}

void BrowserState::eraseTab(const Uuid& id)
{
    ChangeScope scope(*this);
    // Erasing an unknown id does nothing and signals nothing.
    if (m_tabs.erase(id) == 0)
        return;
    // Everything kept per tab elsewhere is dropped with it, and the id is queued so tabClosed
    // fires once the outermost scope closes.
    m_stateFile.forgetTab(id);
    m_historyLog.forgetTab(id);
    m_openedForFirstNavigation.erase(id);
    m_leavingForDownload.erase(id);
    m_savedWhileLoading.erase(id);
    markChanged(Property::tabs);
    m_closedTabs.push_back(id);
    if (m_navigationErrors.erase(id) > 0)
        markChanged(Property::navigationErrors);
    if (m_verifiedPages.erase(id) > 0)
        markChanged(Property::verifiedPages);
}

void BrowserState::eraseFolder(const Uuid& id)
{
    ChangeScope scope(*this);
    if (m_folders.erase(id) > 0)
        markChanged(Property::folders);
}

Space& BrowserState::mutableSpace(int index)
{
    // Must be called inside a ChangeScope; outside one, markChanged would flush before the caller
    // writes through the reference. Every caller here also passes an index that spaceIndex
    // returned and was checked to be non-negative.
    markChanged(Property::spaces);
    return m_spaces[static_cast<std::size_t>(index)];
}

std::optional<Tab> BrowserState::tab(const Uuid& id) const
{
    // Returns a copy, so later changes to the state do not show in it.
    if (const Tab* found = findTab(id))
        return *found;
    return std::nullopt;
}

std::optional<Space> BrowserState::space(const Uuid& id) const
{
    int index = spaceIndex(id);
    if (index < 0)
        return std::nullopt;
    return m_spaces[static_cast<std::size_t>(index)];
}

std::optional<Tab> BrowserState::activeTab() const
{
    if (!m_activeTabId)
        return std::nullopt;
    return tab(*m_activeTabId);
}

// ---- Plain properties ----------------------------------------------------------------------

void BrowserState::setLayoutMode(BrowserLayoutMode mode)
{
    // Computed before assign, which overwrites m_layoutMode. The preference is written on every
    // call, but the notification is posted only on a real change.
    const bool changed = mode != m_layoutMode;
    assign(m_layoutMode, mode, Property::layoutMode);
    m_preferences.set(prefs::browserLayoutMode, std::string(rawValue(mode)));
    if (changed)
        m_notifications.post(notifications::layoutModeChanged);
}

void BrowserState::setNavigationError(const Uuid& tabId, std::optional<std::string> message)
{
    assignEntry(m_navigationErrors, tabId, std::move(message), Property::navigationErrors);
}

std::optional<Url> BrowserState::verifiedPage(const Uuid& tabId) const
{
    auto it = m_verifiedPages.find(tabId);
    return it == m_verifiedPages.end() ? std::nullopt : std::optional<Url>(it->second);
}

void BrowserState::setVerifiedPage(const Uuid& tabId, std::optional<Url> page)
{
    assignEntry(m_verifiedPages, tabId, std::move(page), Property::verifiedPages);
}

void BrowserState::setSplitViewConfig(const SplitViewConfig& config)
{
    // A NaN or infinite ratio rejects the whole config and keeps the current one.
    if (!std::isfinite(config.splitRatio))
        return;
    assign(m_splitViewConfig, config, Property::splitViewConfig);
}

void BrowserState::setSplitRatio(double ratio)
{
    if (!std::isfinite(ratio))
        return;
    SplitViewConfig config = m_splitViewConfig;
    config.splitRatio = ratio;
    assign(m_splitViewConfig, config, Property::splitViewConfig);
}

void BrowserState::setActiveSplitSide(SplitViewSide side) { assign(m_activeSplitSide, side, Property::activeSplitSide); }
void BrowserState::setHistory(std::vector<HistoryItem> history)
{
    // History is marked only when the log's set reports true.
    if (m_historyLog.set(std::move(history)))
        markChanged(Property::history);
}
void BrowserState::setIsHistoryPanelVisible(bool visible) { setIsPanelOpen(Panel::history, visible); }
void BrowserState::setDownloads(std::vector<DownloadItem> downloads)
{
    // One scope makes the downloads signal and whatever forgetUnlistedDownloads changes arrive
    // together.
    ChangeScope scope(*this);
    if (!m_downloadLog.set(std::move(downloads)))
        return;
    markChanged(Property::downloads);
    forgetUnlistedDownloads();
}
void BrowserState::setIsDownloadsPanelVisible(bool visible) { setIsPanelOpen(Panel::downloads, visible); }
void BrowserState::openDownloadsPanelForDownload()
{
    if (isDownloadsPanelVisible())
        return;
    ChangeScope scope(*this); // told once, beside the page already
    // Inserted at the bottom of the stack in beside mode. topPanel reads back() and keyPanel skips
    // beside panels, so a download neither covers nor takes focus from what the user has open.
    m_openPanels.insert(m_openPanels.begin(), {Panel::downloads, PanelMode::beside});
    markChanged(flagOf(Panel::downloads));
    markChanged(Property::openPanels);
}
void BrowserState::setIsFindInPageVisible(bool visible) { assign(m_isFindInPageVisible, visible, Property::isFindInPageVisible); }
void BrowserState::setFindInPageQuery(std::string query) { assign(m_findInPageQuery, std::move(query), Property::findInPageQuery); }
void BrowserState::setIsAIChatVisible(bool visible) { setIsPanelOpen(Panel::aiChat, visible); }
void BrowserState::setIsKoviMaxSettingsVisible(bool visible) { setIsPanelOpen(Panel::aiSettings, visible); }
void BrowserState::setActiveKoviCanvasId(std::optional<Uuid> canvasId) { assign(m_activeKoviCanvasId, canvasId, Property::activeKoviCanvasId); }
void BrowserState::setIsKoviCanvasViewVisible(bool visible) { assign(m_isKoviCanvasViewVisible, visible, Property::isKoviCanvasViewVisible); }
void BrowserState::setIsLibraryVisible(bool visible) { assign(m_isLibraryVisible, visible, Property::isLibraryVisible); }
void BrowserState::setIsExtensionsVisible(bool visible) { assign(m_isExtensionsVisible, visible, Property::isExtensionsVisible); }
void BrowserState::setIsAccountSettingsVisible(bool visible) { setIsPanelOpen(Panel::account, visible); }
void BrowserState::setIsLayoutSettingsVisible(bool visible)
{
    assign(m_isLayoutSettingsVisible, visible, Property::isLayoutSettingsVisible);
}
void BrowserState::setIsCommandBarVisible(bool visible) { setIsPanelOpen(Panel::commandBar, visible); }

std::optional<BrowserState::Panel> BrowserState::topPanel() const
{
    if (m_openPanels.empty())
        return std::nullopt;
    return m_openPanels.back().panel;
}

std::optional<BrowserState::Panel> BrowserState::keyPanel() const
{
    for (auto open = m_openPanels.rbegin(); open != m_openPanels.rend(); ++open) {
        if (open->mode == PanelMode::covering)
            return open->panel;
    }
    return std::nullopt;
}

std::optional<BrowserState::PanelMode> BrowserState::panelMode(Panel panel) const
{
    auto open = std::find_if(m_openPanels.begin(), m_openPanels.end(),
                             [panel](const OpenPanel& o) { return o.panel == panel; });
    return open == m_openPanels.end() ? std::nullopt : std::optional<PanelMode>(open->mode);
}

void BrowserState::setIsPanelOpen(Panel panel, bool open)
{
    // Asking for the state the panel is already in does nothing.
    if (isPanelOpen(panel) == open)
        return;
    ChangeScope scope(*this);
    // When closing, the erase removes the panel. When opening, it is pushed on top as covering.
    std::erase_if(m_openPanels, [panel](const OpenPanel& o) { return o.panel == panel; });
    if (open)
        m_openPanels.push_back({panel, PanelMode::covering});
    // Opening the downloads panel marks current downloads as seen.
    if (open && panel == Panel::downloads)
        markDownloadsSeen();
    markChanged(flagOf(panel));
    // After the panel's own flag: its layer exists by the time the stack is applied.
    markChanged(Property::openPanels);
}

BrowserState::Property BrowserState::flagOf(Panel panel)
{
    switch (panel) {
    case Panel::commandBar: return Property::isCommandBarVisible;
    case Panel::history: return Property::isHistoryPanelVisible;
    case Panel::downloads: return Property::isDownloadsPanelVisible;
    case Panel::aiChat: return Property::isAIChatVisible;
    case Panel::aiSettings: return Property::isKoviMaxSettingsVisible;
    case Panel::account: return Property::isAccountSettingsVisible;
    }
    // Reached only for a value outside the listed cases.
    return Property::openPanels;
}

void BrowserState::raisePanel(Panel panel)
{
    const OpenPanel raised{panel, PanelMode::covering};
    // Nothing happens when the panel is closed or already on top as covering. A panel open beside
    // is raised and turns covering.
    if (!isPanelOpen(panel) || m_openPanels.back() == raised)
        return;
    ChangeScope scope(*this);
    std::erase_if(m_openPanels, [panel](const OpenPanel& o) { return o.panel == panel; });
    m_openPanels.push_back(raised);
    if (panel == Panel::downloads)
        markDownloadsSeen();
    // Only the stack changes here; the panel's visibility flag stays as it was.
    markChanged(Property::openPanels);
}

void BrowserState::setCommandBarMode(CommandBarMode mode) { assign(m_commandBarMode, mode, Property::commandBarMode); }
void BrowserState::setIsSidebarCollapsed(bool collapsed) { assign(m_isSidebarCollapsed, collapsed, Property::isSidebarCollapsed); }

void BrowserState::setSidebarWidth(double width)
{
    // A non-finite width is ignored and the current one kept.
    if (std::isfinite(width))
        assign(m_sidebarWidth, width, Property::sidebarWidth);
}

void BrowserState::setIsDevToolsEnabled(bool enabled)
{
    setPersistedBool(m_preferences, prefs::isDevToolsEnabled, m_isDevToolsEnabled, enabled,
                     isDevToolsEnabledChanged);
}

void BrowserState::setIsBrowserBezelEnabled(bool enabled)
{
    setPersistedBool(m_preferences, prefs::isBrowserBezelEnabled, m_isBrowserBezelEnabled, enabled,
                     isBrowserBezelEnabledChanged);
}

// ---- Toggles -------------------------------------------------------------------------------

void BrowserState::toggleFindInPage()
{
    ChangeScope scope(*this);
    // Hiding also clears the query; showing keeps whatever query is set. Both changes share one
    // scope.
    if (m_isFindInPageVisible) {
        setIsFindInPageVisible(false);
        setFindInPageQuery({});
    } else {
        setIsFindInPageVisible(true);
    }
}

void BrowserState::toggleDevTools()
{
    setIsDevToolsEnabled(!m_isDevToolsEnabled);
    // Posted even when no tab is active, with an empty id then.
    m_notifications.post(notifications::toggleDevTools, m_activeTabId);
}

// ---- The shown space and the active tab ----------------------------------------------------

void BrowserState::setCurrentSpaceId(std::optional<Uuid> spaceId)
{
    ChangeScope scope(*this);
    std::optional<Uuid> previous = m_currentSpaceId;
    m_currentSpaceId = spaceId;
    if (previous != spaceId)
        markChanged(Property::currentSpaceId);
    // Runs even when the id is unchanged; the hook returns at once in that case.
    didSetCurrentSpaceId(previous);
}

void BrowserState::didSetCurrentSpaceId(std::optional<Uuid> previous)
{
    if (m_isRestoringState || m_currentSpaceId == previous)
        return;

    // Example: from valid space A, setting unknown id X lands back on A. A differs from X, so the
    // switch steps run with X as the previous space. X has no index, so no lastActiveTabId is
    // stored, and currentSpaceIdChanged still fires although A is current again.
    if (spaceIndex(m_currentSpaceId) < 0) {
        // Refused. Fall back once: to the previous space, or to the first one when that is gone
        // too; the switch steps then run for the space we landed on.
        std::optional<Uuid> refused = m_currentSpaceId;
        std::optional<Uuid> fallback = previous;
        if (spaceIndex(fallback) < 0)
            fallback = m_spaces.empty() ? std::nullopt : std::optional(m_spaces.front().id);
        m_currentSpaceId = fallback;
        markChanged(Property::currentSpaceId);
        // Equal only when no space exists and the request was for none, which leaves nothing to
        // switch to.
        if (fallback == refused)
            return;
        runSpaceSwitchSteps(refused);
        return;
    }
    runSpaceSwitchSteps(previous);
}

void BrowserState::runSpaceSwitchSteps(const std::optional<Uuid>& previous)
{
    // The index is -1 when the space left is gone; its last active tab is then not recorded.
    int left = spaceIndex(previous);
    if (left >= 0 && m_activeTabId) {
        const Tab* active = findTab(*m_activeTabId);
        // Recorded only when the active tab belongs to the space being left.
        if (active && active->spaceId == previous) {
            Space& space = mutableSpace(left);
            space.lastActiveTabId = m_activeTabId;
        }
    }
    // Split view, find bar and canvas view close before the new space's preferred tab is
    // activated, and the state is saved last.
    disableSplitView();
    setIsFindInPageVisible(false);
    setIsKoviCanvasViewVisible(false);
    setActiveKoviCanvasId(std::nullopt);
    setActiveTabId(preferredTabId(m_currentSpaceId));
    saveState();
}

void BrowserState::setActiveTabId(std::optional<Uuid> tabId)
{
    ChangeScope scope(*this);
    std::optional<Uuid> previous = m_activeTabId;
    m_activeTabId = tabId;
    if (previous != tabId)
        markChanged(Property::activeTabId);
    didSetActiveTabId(previous);
}

void BrowserState::didSetActiveTabId(std::optional<Uuid> previous)
{
    // Skipped while restoring, and when the id is unchanged.
    if (m_isRestoringState || m_activeTabId == previous)
        return;
    const std::optional<Uuid> activated = m_activeTabId;
    m_previousActiveTabId = previous;

    // Follow the tab into its space.
    if (activated) {
        const Tab* tab = findTab(*activated);
        // Activating a tab of another space switches to that space. Its lastActiveTabId is set
        // first. The switch steps then call setActiveTabId again from within this call, inside the
        // same scope.
        if (tab && tab->spaceId && tab->spaceId != m_currentSpaceId) {
            int index = spaceIndex(tab->spaceId);
            if (index >= 0) {
                std::optional<Uuid> target = tab->spaceId;
                mutableSpace(index).lastActiveTabId = activated;
                setCurrentSpaceId(target);
            }
        }
        leaveSplitViewUnlessShown(*activated);
    }

    // Posted only when moving between two tabs. Activating from none, or clearing the active tab,
    // posts nothing.
    if (previous && activated)
        m_notifications.post(notifications::tabWillSwitch, std::nullopt,
                             {{"fromTabId", *previous}, {"toTabId", *activated}});

    // Reads m_activeTabId again rather than activated, since the space switch above may have
    // changed it.
    if (m_activeTabId) {
        if (const Tab* found = findTab(*m_activeTabId)) {
            // Copied, stamped with the access time and written back through putTab, so tabs are
            // marked changed.
            Tab tab = *found;
            tab.lastAccessedAt = Date::now();
            putTab(tab);
            int index = spaceIndex(tab.spaceId);
            // Stored only when it differs, so spaces are not marked changed for nothing.
            if (index >= 0 && m_spaces[static_cast<std::size_t>(index)].lastActiveTabId != tab.id)
                mutableSpace(index).lastActiveTabId = tab.id;
            addToHistory(tab);
        }
    }
    // Saved after the date and history updates so the write includes them.
    saveState();
}

} // namespace kovi
