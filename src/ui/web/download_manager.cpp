/*
 * Turns the web engine's download signals into download records and saved files. watch hooks a
 * network session, and each download that starts is checked against page activation: refused ones
 * are cancelled and listed as failed, and allowed ones enter m_running. decide-destination creates
 * the record, lists it, shows the panel and points the engine at a private .part file.
 * received-data updates progress. finished checks the status, the declared length and that the
 * record still exists before moving the file to a free name in the downloads folder.
 * downloadsChanged cancels a transfer whose record was removed. The destructor cancels whatever is
 * still running and deletes its partial files.
 */
#include "ui/web/download_manager.h"

#include "core/ai/ai_service.h"
#include "core/settings/preferences.h"
#include "core/state/browser_state.h"
#include "core/support/files.h"
#include "core/web/download_file_name.h"
#include "ui/web/page_activation.h"

#include <webkit/webkit.h>

#include <algorithm>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace kovi {

namespace {

// The prefix test is case-sensitive, and a null address counts as not HTTP.
bool isHttp(const char* uri)
{
    return uri && (g_str_has_prefix(uri, "http:") || g_str_has_prefix(uri, "https:"));
}

// Why a transfer the engine reports as finished is short of the length its server declared, if
// it is. The engine can end such a transfer as a success: a server that sends less than it
// announced and closes the connection at once is taken to have finished. A compressed reply
// declares its compressed length, which the saved bytes are not measured in.
std::optional<std::string> shortOfDeclaredLength(WebKitDownload* download, const std::string& savedPath)
{
    WebKitURIResponse* response = webkit_download_get_response(download);
    const guint64 declared = response ? webkit_uri_response_get_content_length(response) : 0;
    // A declared length of 0 means no length is known, so there is nothing to check against.
    if (declared == 0)
        return std::nullopt;
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    const char* encoding = headers ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
    // A missing Content-Encoding header still runs the check; any encoding other than identity
    // skips it.
    if (encoding && g_ascii_strcasecmp(encoding, "identity") != 0)
        return std::nullopt;
    struct stat info {};
    // The smaller of the engine's count and the file's size on disk is compared, and a file that
    // cannot be stat'ed counts as 0 bytes. For example, if 1000 bytes are declared and the engine
    // counted 1000 but the file holds 600, the result is "after 600 of 1000 bytes".
    const guint64 saved = ::stat(savedPath.c_str(), &info) == 0 ? static_cast<guint64>(info.st_size) : 0;
    const guint64 received = std::min<guint64>(webkit_download_get_received_data_length(download), saved);
    if (received >= declared)
        return std::nullopt;
    return "The server closed the connection after " + std::to_string(received) + " of " + std::to_string(declared)
           + " bytes";
}

// Whether the address is answered by the page's own process, asking no server: the page's
// blobs and data.
bool asksNoServer(const Url& source)
{
    const std::string scheme = source.schemeLowercased();
    return scheme == "blob" || scheme == "data";
}

// The address the download asked for.
Url sourceOf(WebKitDownload* download)
{
    const char* source = webkit_uri_request_get_uri(webkit_download_get_request(download));
    auto url = Url::parse(source ? source : "");
    // An address that does not parse falls back to about:blank, so callers always get a Url.
    return url ? *url : *Url::parse("about:blank");
}

} // namespace

DownloadManager::DownloadManager(BrowserState& state, Preferences& preferences, std::string downloadsDirectory,
                                 std::string partialDirectory)
    : m_state(state)
    , m_preferences(preferences)
    , m_downloadsDirectory(std::move(downloadsDirectory))
    , m_partialDirectory(std::move(partialDirectory))
{
    // The connection needs no manual removal, because the trackable base disconnects it when the
    // manager is destroyed.
    m_state.downloadsChanged.connect(sigc::mem_fun(*this, &DownloadManager::downloadsChanged));
}

DownloadManager::~DownloadManager()
{
    // Handlers are disconnected before any cancel, so the signals a cancel emits never reach this
    // half-destroyed object.
    for (auto& session : m_sessions)
        g_signal_handlers_disconnect_by_data(session.get(), this);
    for (auto& [download, held] : m_refused) {
        g_signal_handlers_disconnect_by_data(download, this);
        webkit_download_cancel(download);
    }
    // The map is moved to a local first, so m_running is already empty while the cancels below
    // run.
    auto running = std::move(m_running);
    m_running.clear();
    for (auto& [download, entry] : running) {
        g_signal_handlers_disconnect_by_data(download, this);
        webkit_download_cancel(download);
        if (!entry.partialPath.empty()) {
            ::unlink(entry.partialPath.c_str());
            // The engine writes under this name until the transfer ends; it removes the file
            // itself after a cancel, but later than this process may quit.
            ::unlink((entry.partialPath + ".wkdownload").c_str());
        }
        // A transfer cancelled because its record was removed is not marked, since its record is
        // gone.
        if (!entry.cancelledHere)
            markFailed(entry);
    }
}

void DownloadManager::watch(WebKitNetworkSession* session)
{
    m_sessions.push_back(GObjectPtr<WebKitNetworkSession>::ref(session));
    g_signal_connect(session, "download-started", G_CALLBACK(&DownloadManager::onStarted), this);
}

// These static trampolines cast the user data back to the manager. They are noexcept because GLib
// calls them from C.
void DownloadManager::onStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer self) noexcept
{
    static_cast<DownloadManager*>(self)->started(download);
}

gboolean DownloadManager::onDecideDestination(WebKitDownload* download, const char* suggested, gpointer self) noexcept
{
    return static_cast<DownloadManager*>(self)->decideDestination(download, suggested);
}

void DownloadManager::onReceivedData(WebKitDownload* download, guint64, gpointer self) noexcept
{
    static_cast<DownloadManager*>(self)->receivedData(download);
}

void DownloadManager::onFailed(WebKitDownload* download, GError* error, gpointer self) noexcept
{
    static_cast<DownloadManager*>(self)->failed(download, error);
}

void DownloadManager::onFinished(WebKitDownload* download, gpointer self) noexcept
{
    static_cast<DownloadManager*>(self)->finished(download);
}

gboolean DownloadManager::onRefusedNamed(WebKitDownload* download, const char* suggested, gpointer self) noexcept
{
    static_cast<DownloadManager*>(self)->listRefused(download, suggested);
    return TRUE; // no destination: nothing is written
}

// A held download that fails before its name is known is still listed, without a suggested name.
void DownloadManager::onRefusedFailed(WebKitDownload* download, GError*, gpointer self) noexcept
{
    static_cast<DownloadManager*>(self)->listRefused(download, nullptr);
}

void DownloadManager::started(WebKitDownload* download)
{
    // A verdict other than allowed or refused is cancelled without being listed at all.
    if (auto verdict = PageActivation::downloadStarted(webkit_download_get_web_view(download));
        verdict != UserActivation::Download::allowed) {
        if (verdict == UserActivation::Download::refused && asksNoServer(sourceOf(download))) {
            // The name the page gave comes with the answer, which asks no server here: listed
            // under it then, and cancelled before anything is written.
            m_refused.emplace(download, GObjectPtr<WebKitDownload>::ref(download));
            g_signal_connect(download, "decide-destination", G_CALLBACK(&DownloadManager::onRefusedNamed), this);
            g_signal_connect(download, "failed", G_CALLBACK(&DownloadManager::onRefusedFailed), this);
            return;
        }
        // Cancelled before anything is asked of the server or written.
        webkit_download_cancel(download);
        if (verdict == UserActivation::Download::refused)
            listRefused(download, nullptr);
        return;
    }
    Running running;
    running.download = GObjectPtr<WebKitDownload>::ref(download);
    // The entry starts without a recordId; the record is created only in decideDestination.
    m_running.emplace(download, std::move(running));
    webkit_download_set_allow_overwrite(download, TRUE); // the private partial file only
    g_signal_connect(download, "decide-destination", G_CALLBACK(&DownloadManager::onDecideDestination), this);
    g_signal_connect(download, "received-data", G_CALLBACK(&DownloadManager::onReceivedData), this);
    g_signal_connect(download, "failed", G_CALLBACK(&DownloadManager::onFailed), this);
    g_signal_connect(download, "finished", G_CALLBACK(&DownloadManager::onFinished), this);
}

void DownloadManager::listRefused(WebKitDownload* download, const char* suggested)
{
    if (auto held = m_refused.find(download); held != m_refused.end()) {
        // Handlers are dropped before the cancel, so the failed signal the cancel emits does not
        // list this download a second time.
        g_signal_handlers_disconnect_by_data(download, this);
        webkit_download_cancel(download);
        m_refused.erase(held);
    }
    // The list says what was tried, without showing the panel: a page asking for file after
    // file would bring it up at each.
    list(DownloadItem{Uuid::random(), sourceOf(download), nameOf(download, suggested), std::nullopt, 0, 0,
                      DownloadStatus::failed, Clock::current().now(), std::nullopt});
}

std::string DownloadManager::nameOf(WebKitDownload* download, const char* suggested) const
{
    std::string name = suggested ? suggested : "";
    // Without a suggested name, the name comes from the response's address, or from the requested
    // address if there is no response.
    if (name.empty()) {
        const char* uri = nullptr;
        if (WebKitURIResponse* response = webkit_download_get_response(download))
            uri = webkit_uri_response_get_uri(response);
        const auto url = uri ? Url::parse(uri) : std::nullopt;
        name = (url ? *url : sourceOf(download)).lastPathComponent();
    }
    if (m_preferences.get(prefs::isTidyDownloadsEnabled))
        name = AIService::tidyDownloadFilename(name);
    return DownloadFileName::safeName(name);
}

bool DownloadManager::decideDestination(WebKitDownload* download, const char* suggested)
{
    auto it = m_running.find(download);
    // Returning false for an unknown download leaves the destination to the engine's other
    // handlers.
    if (it == m_running.end())
        return false;
    Running& running = it->second;

    DownloadItem item{Uuid::random(), sourceOf(download), nameOf(download, suggested), std::nullopt, 0, 0,
                      DownloadStatus::downloading, Clock::current().now(), std::nullopt};
    // The id is stored before anything else, so every later signal can find the record.
    running.recordId = item.id;

    // The partial directory is private (0700). If it cannot be made, the download is still listed
    // and shown, then marked failed and cancelled.
    if (auto made = files::ensureDirectory(m_partialDirectory, 0700); !made) {
        std::cout << "Download failed: " << made.error().message << std::endl;
        running.failed = true;
    }
    // The partial file is named after the record's id, unique to each download, which is why
    // overwriting is allowed.
    running.partialPath = files::join(m_partialDirectory, item.id.toString() + ".part");

    list(item);
    if (m_openPanel)
        m_openPanel();
    else
        m_state.setIsDownloadsPanelVisible(true);

    if (running.failed) {
        // running.failed is already true, so the failed signal the cancel emits returns early,
        // without a second message or mark.
        markFailed(running);
        webkit_download_cancel(download);
    } else {
        webkit_download_set_destination(download, running.partialPath.c_str());
    }
    // listedInView is emitted even when the download was failed at once.
    listedInView.emit(webkit_download_get_web_view(download));
    return true;
}

void DownloadManager::list(const DownloadItem& item)
{
    auto downloads = m_state.downloads();
    // New records go first, so the list runs newest first.
    downloads.insert(downloads.begin(), item);
    m_state.setDownloads(std::move(downloads));
    m_state.saveDownloads();
}

void DownloadManager::receivedData(WebKitDownload* download)
{
    auto it = m_running.find(download);
    // Progress is ignored before the record exists and after the transfer failed.
    if (it == m_running.end() || !it->second.recordId || it->second.failed)
        return;
    std::int64_t total = 0;
    if (WebKitURIResponse* response = webkit_download_get_response(download))
        total = static_cast<std::int64_t>(webkit_uri_response_get_content_length(response));
    m_state.updateDownload(*it->second.recordId,
                           static_cast<std::int64_t>(webkit_download_get_received_data_length(download)), total,
                           std::nullopt, std::nullopt);
}

void DownloadManager::failed(WebKitDownload* download, const GError* error)
{
    auto it = m_running.find(download);
    if (it == m_running.end())
        return;
    Running& running = it->second;
    // Only the first failure counts. A transfer the user cancelled by removing its record stays
    // silent and is not marked.
    if (running.failed)
        return;
    running.failed = true;
    if (running.cancelledHere)
        return;
    // A server's refusal (a failing status) fails quietly; a broken transfer says why.
    WebKitURIResponse* response = webkit_download_get_response(download);
    guint status = response ? webkit_uri_response_get_status_code(response) : 0;
    // For example, an HTTP 404 counts as the server refusing and fails quietly, while status 0 on
    // a non-HTTP address prints the error.
    bool refused = response && isHttp(webkit_uri_response_get_uri(response)) && (status < 200 || status > 299);
    if (!refused)
        std::cout << "Download failed: " << (error ? error->message : "unknown error") << std::endl;
    markFailed(running);
}

void DownloadManager::finished(WebKitDownload* download)
{
    auto it = m_running.find(download);
    if (it == m_running.end())
        return;
    // The entry is moved out before forget erases it from the map.
    Running running = std::move(it->second);
    forget(download);

    // If the transfer failed or never got a record, only the partial file is removed; any record
    // was already marked by then.
    if (running.failed || !running.recordId) {
        if (!running.partialPath.empty())
            ::unlink(running.partialPath.c_str());
        return;
    }
    WebKitURIResponse* response = webkit_download_get_response(download);
    const char* uri = response ? webkit_uri_response_get_uri(response) : nullptr;
    if (response && isHttp(uri)) {
        guint status = webkit_uri_response_get_status_code(response);
        // A 204 passes this check; a 304 or 404 deletes the file and marks the record failed.
        if (status < 200 || status > 299) {
            ::unlink(running.partialPath.c_str());
            markFailed(running);
            return;
        }
    }
    if (auto cut = shortOfDeclaredLength(download, running.partialPath)) {
        std::cout << "Download failed: " << *cut << std::endl;
        ::unlink(running.partialPath.c_str());
        markFailed(running);
        return;
    }
    std::string name;
    // The filename is read from the current list by id; if several records match, the last one
    // wins.
    for (const auto& item : m_state.downloads()) {
        if (item.id == *running.recordId)
            name = item.filename;
    }
    if (name.empty()) {
        // The record was removed while the last bytes arrived: keep nothing.
        ::unlink(running.partialPath.c_str());
        return;
    }
    // On success, moved holds the final path, which is used below for the size and the file
    // address.
    auto moved = DownloadFileName::moveToFreeName(running.partialPath, m_downloadsDirectory, name);
    if (!moved) {
        std::cout << "Failed to move download: " << moved.error().message << std::endl;
        ::unlink(running.partialPath.c_str());
        markFailed(running);
        return;
    }
    struct stat info {};
    // The size is read from disk and recorded as both the received bytes and the total.
    std::int64_t size = ::stat(moved->c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
    m_state.updateDownload(*running.recordId, size, size, DownloadStatus::completed, Url::fromFilePath(*moved));
}

void DownloadManager::downloadsChanged()
{
    // Removing a running download from the list cancels its transfer.
    std::vector<WebKitDownload*> cancelled;
    for (auto& [download, running] : m_running) {
        // Downloads without a record, already failed, or already cancelled here are skipped.
        if (!running.recordId || running.failed || running.cancelledHere)
            continue;
        bool listed = false;
        for (const auto& item : m_state.downloads()) {
            if (item.id == *running.recordId) {
                listed = true;
                break;
            }
        }
        if (!listed) {
            // The flag is set before the cancel, so failed stays quiet and the destructor leaves
            // the record alone.
            running.cancelledHere = true;
            cancelled.push_back(download);
        }
    }
    for (auto* download : cancelled)
        webkit_download_cancel(download);
}

void DownloadManager::markFailed(const Running& running)
{
    // A download that never got a record has nothing to mark.
    if (running.recordId)
        m_state.updateDownload(*running.recordId, std::nullopt, std::nullopt, DownloadStatus::failed, std::nullopt);
}

void DownloadManager::forget(WebKitDownload* download)
{
    // Handlers are disconnected before the entry is erased, so no later signal finds a stale
    // entry.
    g_signal_handlers_disconnect_by_data(download, this);
    m_running.erase(download);
}

} // namespace kovi
