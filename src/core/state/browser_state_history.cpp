/*
 * Passes history and download changes from BrowserState to m_historyLog and m_downloadLog. For
 * each change that actually took effect, it marks the matching property changed and asks for a
 * save inside a ChangeScope. History reads are filtered by m_currentSpaceId. Downloads also keep a
 * set of unseen ids that feeds the badge count, together with running downloads. A running
 * download that finishes joins that set unless the downloads panel is covering. Opening a file
 * goes through the m_desktop callbacks, which may be unset.
 */
#include "core/state/browser_state.h"

#include <algorithm>
#include <utility>

namespace kovi {

// ---- History -------------------------------------------------------------------------------

void BrowserState::addToHistory(const Tab& tab)
{
    // When the log takes no record, nothing is marked and no save is requested.
    if (!m_historyLog.record(tab, m_currentSpaceId))
        return;
    // The scope groups the change notice and the save request, so both are handled once, when the
    // operation ends.
    ChangeScope scope(*this);
    markChanged(Property::history);
    saveHistory();
}

void BrowserState::recordNavigation(const Uuid& tabId)
{
    const Tab* tab = findTab(tabId);
    // An unknown tab id is ignored, as is a navigation the log declines.
    if (!tab || !m_historyLog.recordNavigation(*tab, m_currentSpaceId))
        return;
    ChangeScope scope(*this);
    markChanged(Property::history);
    saveHistory();
}

void BrowserState::removeVisitOfDownload(const Uuid& tabId)
{
    // Drops the visit of a tab whose address turned out to be a download; nothing happens if the
    // log held no such visit.
    if (!m_historyLog.removeTabVisit(tabId))
        return;
    ChangeScope scope(*this);
    markChanged(Property::history);
    saveHistory();
}

std::vector<HistoryItem> BrowserState::historyForCurrentSpace() const
{
    return m_historyLog.forSpace(m_currentSpaceId);
}

std::vector<HistoryItem> BrowserState::historyForDate(Date date) const
{
    return m_historyLog.forDate(m_currentSpaceId, date);
}

std::vector<HistoryItem> BrowserState::yesterdaysHistory() const
{
    return m_historyLog.yesterday(m_currentSpaceId);
}

std::vector<HistoryItem> BrowserState::olderHistory() const
{
    return m_historyLog.older(m_currentSpaceId);
}

void BrowserState::removeHistoryItem(const Uuid& id)
{
    // Unlike the add paths, removal requests a save even when the log removed nothing.
    ChangeScope scope(*this);
    if (m_historyLog.remove(id))
        markChanged(Property::history);
    saveHistory();
}

void BrowserState::clearHistoryForCurrentSpace()
{
    ChangeScope scope(*this);
    if (m_historyLog.clear(m_currentSpaceId))
        markChanged(Property::history);
    saveHistory();
}

// ---- Downloads -----------------------------------------------------------------------------

void BrowserState::updateDownload(const Uuid& id, std::optional<std::int64_t> downloadedBytes,
                                  std::optional<std::int64_t> totalBytes, std::optional<DownloadStatus> status,
                                  std::optional<Url> localPath)
{
    ChangeScope scope(*this);
    const DownloadItem* item = m_downloadLog.find(id);
    // Read before the update, which may change the status. Only a running-to-finished transition
    // marks the download unseen. For example, a report of downloading then finished marks it once,
    // while a second finished report finds it already finished and does not.
    const bool wasRunning = item && !isFinished(item->status);
    DownloadLog::Update update = m_downloadLog.update(id, downloadedBytes, totalBytes, status, std::move(localPath));
    if (update.changed)
        markChanged(Property::downloads);
    // The log decides separately whether the change is worth writing, apart from whether it is
    // shown as changed.
    if (update.save)
        saveDownloads();
    if (wasRunning && status && isFinished(*status))
        markDownloadUnseen(id);
}

void BrowserState::removeDownload(const Uuid& id)
{
    ChangeScope scope(*this);
    if (m_downloadLog.remove(id))
        markChanged(Property::downloads);
    // Keeps the unseen set limited to ids still in the log, so removed items leave no stale
    // entries.
    forgetUnlistedDownloads();
    saveDownloads();
}

void BrowserState::clearCompletedDownloads()
{
    ChangeScope scope(*this);
    if (m_downloadLog.clearCompleted())
        markChanged(Property::downloads);
    forgetUnlistedDownloads();
    saveDownloads();
}

int BrowserState::downloadsBadgeCount() const
{
    const auto& downloads = m_downloadLog.items();
    // Counts each item once, even when it is both downloading and unseen. One running item and two
    // finished unseen items give 3.
    return static_cast<int>(std::count_if(downloads.begin(), downloads.end(), [this](const DownloadItem& item) {
        return item.status == DownloadStatus::downloading || m_unseenDownloads.contains(item.id);
    }));
}

void BrowserState::forgetUnlistedDownloads()
{
    // erase_if returns how many ids were dropped, so a change is reported only when the set
    // shrank.
    if (std::erase_if(m_unseenDownloads, [this](const Uuid& id) { return !m_downloadLog.find(id); }) > 0)
        markChanged(Property::unseenDownloads);
}

void BrowserState::markDownloadUnseen(const Uuid& id)
{
    // The list at full size shows it as it comes.
    if (panelMode(Panel::downloads) == PanelMode::covering)
        return;
    // insert reports false for an id already present, so a repeated finish sends no second change
    // notice.
    if (m_unseenDownloads.insert(id).second)
        markChanged(Property::unseenDownloads);
}

void BrowserState::markDownloadsSeen()
{
    if (m_unseenDownloads.empty())
        return;
    m_unseenDownloads.clear();
    markChanged(Property::unseenDownloads);
}

void BrowserState::openDownload(const Uuid& id)
{
    const DownloadItem* item = m_downloadLog.find(id);
    // Does nothing when the item is unknown, has no local path, or no open callback was set.
    if (item && item->localPath && m_desktop.open)
        m_desktop.open(*item->localPath);
}

void BrowserState::showDownloadInFinder(const Uuid& id)
{
    const DownloadItem* item = m_downloadLog.find(id);
    if (item && item->localPath && m_desktop.showInFolder)
        m_desktop.showInFolder(*item->localPath);
}

void BrowserState::setDesktopHandler(DesktopHandler handler)
{
    m_desktop = std::move(handler);
}

} // namespace kovi
