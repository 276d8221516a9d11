#include "core/sidebar/sidebar_text.h"

#include "core/support/text.h"

#include <algorithm>
#include <optional>

namespace kovi {

namespace {

// A blob: address has no host of its own: it carries the address of the page that made its
// content, whose host says where the page comes from.
std::optional<std::string> shownHost(const Url& url)
{
    if (url.schemeLowercased() != "blob")
        return url.host();
    auto maker = Url::parse(url.path());
    return maker ? maker->host() : std::nullopt;
}

} // namespace

std::string sidebarDisplayTitle(const Tab& tab)
{
    if (!tab.title.empty())
        return text::shownText(tab.title);
    if (auto host = shownHost(tab.url))
        return text::shownText(*host);
    return "Untitled";
}

std::string pinnedTabLetter(const Tab& tab)
{
    return text::uppercased(text::graphemePrefix(sidebarDisplayTitle(tab), 1));
}

std::string sectionHeaderText(std::string_view title)
{
    return text::uppercased(title);
}

int runningDownloadCount(const std::vector<DownloadItem>& downloads)
{
    return static_cast<int>(std::count_if(downloads.begin(), downloads.end(), [](const DownloadItem& item) {
        return item.status == DownloadStatus::downloading;
    }));
}

std::string collapsedAddressText(const Tab* activeTab)
{
    if (activeTab) {
        if (auto host = shownHost(activeTab->url))
            return *host;
    }
    return addressPlaceholder;
}

} // namespace kovi
