/*
 * Keeps the download list in memory and decides when a change must be written to the downloads
 * file. Each update reports whether the item changed and whether the owner should save now.
 * Byte-count-only updates for an item written within progressWriteInterval are held back and one
 * delayed task flushes them together through the save callback. The owner is expected to call
 * saving() before each write, which clears the pending flush, and write() then encodes every item.
 * On load, any transfer that had not finished is marked failed.
 */
#include "core/state/download_log.h"

#include "core/model/record_limits.h"
#include "core/state/storage_folder.h"
#include "core/support/delayed_task.h"
#include "core/support/json_coding.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace kovi {

DownloadLog::DownloadLog(StorageFolder& folder, DelayedTask& flushTask, std::function<void()> save)
    : m_folder(folder)
    , m_flushTask(flushTask)
    , m_save(std::move(save))
{
}

DownloadLog::~DownloadLog()
{
    // Cancelling here keeps a pending flush from calling back into a destroyed log.
    m_flushTask.cancel();
}

const DownloadItem* DownloadLog::find(const Uuid& id) const
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const DownloadItem& item) { return item.id == id; });
    return it == m_items.end() ? nullptr : &*it;
}

bool DownloadLog::set(std::vector<DownloadItem> items)
{
    // An identical list is not an edit, so callers can skip saving when false comes back.
    if (items == m_items)
        return false;
    m_items = std::move(items);
    return true;
}

DownloadLog::Update DownloadLog::update(const Uuid& id, std::optional<std::int64_t> downloadedBytes,
                                        std::optional<std::int64_t> totalBytes, std::optional<DownloadStatus> status,
                                        std::optional<Url> localPath)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const DownloadItem& d) { return d.id == id; });
    // An unknown id yields an Update with neither flag set.
    if (it == m_items.end())
        return {};
    // Late byte counts of a download that has ended are dropped.
    if (!status && it->status != DownloadStatus::downloading)
        return {};

    Update result;
    // Edits go to a copy so the item can be compared with what is stored before anything is
    // replaced.
    DownloadItem item = *it;
    if (downloadedBytes)
        item.downloadedBytes = *downloadedBytes;
    if (totalBytes)
        item.totalBytes = *totalBytes;
    if (status) {
        item.status = *status;
        if (*status == DownloadStatus::completed)
            item.completedAt = Date::now();
    }
    if (localPath) {
        // The filename always follows the last path component of the new local path.
        item.filename = localPath->lastPathComponent();
        item.localPath = std::move(localPath);
    }
    // An update that sets fields to their current values leaves the stored item untouched and
    // changed false.
    if (!(item == *it)) {
        *it = std::move(item);
        result.changed = true;
    }

    const Date now = Date::now();
    // Status or path changes always count as due for a save; only byte counts may be postponed.
    const bool progressOnly = !status && !localPath;
    if (progressOnly) {
        auto last = m_lastWritten.find(id);
        // The first update of an id has no entry here, so it falls through and saves at once.
        if (last != m_lastWritten.end()) {
            double since = now.secondsSince(last->second);
            // A negative gap, as when the clock moves back, is treated as due rather than
            // postponed.
            if (since >= 0 && since < progressWriteInterval) {
                m_progressUnsaved = true;
                if (!m_flushTask.isPending()) {
                    // Safe: the destructor cancels the task.
                    m_flushTask.start(progressWriteInterval, [this] { writePostponedProgress(); });
                }
                return result;
            }
        }
    }
    // Recording the write time here starts the next postponement window for this item.
    m_lastWritten.insert_or_assign(id, now);
    result.save = true;
    return result;
}

void DownloadLog::writePostponedProgress()
{
    // Nothing is saved if saving() already ran since the progress was held back.
    if (!m_progressUnsaved)
        return;
    const Date now = Date::now();
    // Every item is stamped, since one save writes them all.
    for (const DownloadItem& item : m_items)
        m_lastWritten.insert_or_assign(item.id, now);
    m_save();
}

bool DownloadLog::remove(const Uuid& id)
{
    // The write time goes with the item, so a later item with the same id saves its first update
    // at once.
    m_lastWritten.erase(id);
    return std::erase_if(m_items, [&](const DownloadItem& item) { return item.id == id; }) > 0;
}

bool DownloadLog::clearCompleted()
{
    return std::erase_if(m_items, [](const DownloadItem& item) { return item.status == DownloadStatus::completed; }) > 0;
}

bool DownloadLog::load()
{
    auto stored = m_folder.read(fileName, [](const Json& value) {
        return json::arrayFromJson<DownloadItem>(value, "downloads");
    });
    if (!stored)
        return false;
    // No transfer survives a restart.
    for (DownloadItem& item : *stored) {
        // Statuses that count as finished are kept; every other status becomes failed.
        if (!isFinished(item.status))
            item.status = DownloadStatus::failed;
    }
    m_items = std::move(*stored);
    return true;
}

void DownloadLog::saving()
{
    // The owner is about to write everything, so held-back progress is covered and the delayed
    // flush is no longer needed.
    m_progressUnsaved = false;
    m_flushTask.cancel();
}

bool DownloadLog::write()
{
    const char* failure = "Failed to save downloads: ";
    std::string text;
    try {
        // A page's address is stored within bounds, as tabs and visits store it.
        Json list = Json::array();
        for (const DownloadItem& item : m_items) {
            // Only the written copy is shortened; the item in memory keeps its full address.
            if (item.url.string().size() <= RecordLimits::maxUrlBytes) {
                list.push_back(toJson(item));
                continue;
            }
            DownloadItem stored = item;
            stored.url = RecordLimits::storedUrl(item.url);
            list.push_back(toJson(stored));
        }
        text = json::dump(list);
    } catch (const std::exception& error) {
        std::cout << failure << error.what() << std::endl;
        return false;
    }
    // The failure prefix is handed to the folder so its own error message reads the same way.
    return m_folder.write(fileName, text, failure);
}

} // namespace kovi
