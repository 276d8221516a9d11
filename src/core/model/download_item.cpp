/*
 * Converts download records to and from JSON and hashes them, always over the same fields the
 * struct declares. fromJson first checks that the value is an object, then requires every field
 * except localPath and completedAt, which may be absent. toJson leaves out those two when they are
 * empty, so an object it writes decodes back to an equal item. The status travels as its case name
 * through the table rawValueNames returns, and hashValue hashes that same name.
 */
#include "core/model/download_item.h"

#include "core/model/hashing.h"

namespace kovi {

NameTable<DownloadStatus> rawValueNames(DownloadStatus)
{
    // These names are the raw values written to JSON and read back by requireRawValue; a stored
    // status whose name is not in this table does not decode.
    static constexpr NamedCase<DownloadStatus> names[] = {
        {DownloadStatus::pending, "pending"},
        {DownloadStatus::downloading, "downloading"},
        {DownloadStatus::paused, "paused"},
        {DownloadStatus::completed, "completed"},
        {DownloadStatus::failed, "failed"},
        {DownloadStatus::cancelled, "cancelled"},
    };
    return names;
}

bool isFinished(DownloadStatus status)
{
    // Only these three end a download. Pending, downloading and paused count as unfinished.
    return status == DownloadStatus::completed || status == DownloadStatus::failed
           || status == DownloadStatus::cancelled;
}

DownloadItem DownloadItem::fromJson(const Json& object)
{
    json::requireObject(object, "DownloadItem");
    const auto status = json::requireRawValue<DownloadStatus>(object, "status", "DownloadStatus");
    return DownloadItem{
        .id = json::requireUuid(object, "id"),
        .url = json::requireUrl(object, "url"),
        .filename = json::requireString(object, "filename"),
        .localPath = json::optional(object, "localPath", json::asUrl),
        .totalBytes = json::requireInt64(object, "totalBytes"),
        .downloadedBytes = json::requireInt64(object, "downloadedBytes"),
        .status = status,
        .startedAt = json::requireDate(object, "startedAt"),
        .completedAt = json::optional(object, "completedAt", json::asDate),
    };
}

Json toJson(const DownloadItem& item)
{
    Json object = Json::object();
    object["id"] = json::uuid(item.id);
    object["url"] = item.url.string();
    object["filename"] = item.filename;
    // Omitted rather than written as null, which fromJson's optional read accepts as absent.
    if (item.localPath)
        object["localPath"] = item.localPath->string();
    object["totalBytes"] = item.totalBytes;
    object["downloadedBytes"] = item.downloadedBytes;
    object["status"] = toJson(item.status);
    object["startedAt"] = json::date(item.startedAt);
    if (item.completedAt)
        object["completedAt"] = json::date(*item.completedAt);
    return object;
}

std::size_t hashValue(const DownloadItem& item)
{
    std::size_t seed = 0;
    hashing::add(seed, item.id);
    hashing::add(seed, item.url);
    hashing::add(seed, item.filename);
    hashing::addOptional(seed, item.localPath);
    hashing::add(seed, item.totalBytes);
    hashing::add(seed, item.downloadedBytes);
    // Hashes the case name rather than the enum's number, matching what toJson writes.
    hashing::add(seed, std::string_view(rawValue(item.status)));
    hashing::addDate(seed, item.startedAt);
    // The presence flag goes in before the date, so an item without completedAt and one with it
    // hash apart even when the rest is equal.
    hashing::combine(seed, item.completedAt.has_value());
    if (item.completedAt)
        hashing::addDate(seed, *item.completedAt);
    return seed;
}

} // namespace kovi
