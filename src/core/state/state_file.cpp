/*
 * Turns the stored browser state into what start-up works with, and writes the current state back.
 * load() reads the file through the storage folder and hands it to repaired(), which resets live
 * tab fields, keeps the first space of each id, picks a current space that exists and completes
 * each space's orders; with nothing stored it gives one default space. write() encodes each tab
 * once into m_encodedTabs and reuses that text until forgetTab() drops it, so forgetTab must
 * follow every change to a tab's record. Substitutes change a tab's address for one write, or
 * leave the tab and every reference to it out, before PersistedState::assemble builds the text.
 */
#include "core/state/state_file.h"

#include "core/model/record_limits.h"
#include "core/state/sidebar_order.h"
#include "core/state/storage_folder.h"

#include <algorithm>
#include <iostream>
#include <unordered_set>
#include <utility>

namespace kovi {

StateFile::StateFile(StorageFolder& folder)
    : m_folder(folder)
{
}

Space StateFile::makeDefaultSpace()
{
    return Space{
        .id = Uuid::random(),
        .name = "Personal",
        .color = SpaceColor::blue,
        .icon = "person.fill",
        .tabOrder = {},
        .sidebarOrder = {},
        .lastActiveTabId = std::nullopt,
        .createdAt = Date::now(),
    };
}

StateFile::Contents StateFile::load()
{
    auto stored = m_folder.read(fileName, [](const Json& value) { return PersistedState::fromJson(value); });
    // Cached encodings belong to the records held before this load, and a loaded tab may reuse one
    // of their ids, so all loaded tabs are encoded anew at the next write.
    m_encodedTabs.clear();
    if (!stored) {
        // The current space is the new default one, so the result keeps the rule of a current
        // space that exists.
        Contents fresh;
        fresh.spaces.push_back(makeDefaultSpace());
        fresh.currentSpaceId = fresh.spaces.front().id;
        return fresh;
    }
    return repaired(std::move(*stored));
}

StateFile::Contents StateFile::repaired(PersistedState stored)
{
    Contents contents;
    for (auto& [key, tab] : stored.tabs) {
        // A restored tab has no live web view yet: nothing loads and there is no back/forward
        // history until the page is shown again.
        tab.isLoading = false;
        tab.loadingProgress = 0;
        tab.canGoBack = false;
        tab.canGoForward = false;
        // An icon stored whole by an earlier version goes: the tab's page brings a small one.
        if (!RecordLimits::acceptsFavicon(tab.favicon))
            tab.favicon.reset();
        // Keyed by the record's own id, not by the key stored beside it; when two records share an
        // id, the later one replaces the earlier.
        Uuid id = tab.id;
        contents.tabs.insert_or_assign(id, std::move(tab));
    }
    if (stored.folders) {
        for (auto& [key, folder] : *stored.folders) {
            Uuid id = folder.id;
            contents.folders.insert_or_assign(id, std::move(folder));
        }
    }

    // A repeated space id keeps its first record; the tabs of later ones name the same id and
    // so belong to the first, whose orders take them in below.
    std::unordered_set<Uuid> spaceIds;
    for (Space& space : stored.spaces) {
        if (spaceIds.insert(space.id).second)
            contents.spaces.push_back(std::move(space));
    }
    // An empty stored list leaves no space, and start-up needs at least one.
    if (contents.spaces.empty())
        contents.spaces.push_back(makeDefaultSpace());
    // Example: a stored current id that names no kept space, or no id at all, falls back to the
    // first space in file order.
    contents.currentSpaceId = stored.currentSpaceId && spaceIds.count(*stored.currentSpaceId)
                                  ? *stored.currentSpaceId
                                  : contents.spaces.front().id;
    contents.activeTabId = stored.activeTabId;
    // Ids of tabs that were not loaded are dropped, so the set names only tabs that exist.
    for (const Uuid& id : stored.openedForFirstNavigation) {
        if (contents.tabs.contains(id))
            contents.openedForFirstNavigation.insert(id);
    }

    // Runs only after all tabs and folders are in place, because SidebarOrder is given both maps.
    SidebarOrder order(contents.tabs, contents.folders);
    for (Space& space : contents.spaces) {
        space.tabOrder = order.repairedTabOrder(space);
        space.sidebarOrder = order.completed(space);
    }
    // A pinned tab with no space is given the current space, which is valid by this point.
    for (auto& [id, tab] : contents.tabs) {
        if (tab.isPinned && !tab.spaceId)
            tab.spaceId = contents.currentSpaceId;
    }
    return contents;
}

Json StateFile::storedJson(const Tab& tab)
{
    // Most tabs are encoded as they are; only a tab whose address is over maxUrlBytes is copied,
    // so the live tab keeps its full address.
    if (tab.url.string().size() <= RecordLimits::maxUrlBytes)
        return toJson(tab);
    Tab copy = tab;
    copy.url = RecordLimits::storedUrl(tab.url);
    return toJson(copy);
}

bool StateFile::write(const TabMap& tabs, const FolderMap& folders, const std::vector<Space>& spaces,
                      const std::optional<Uuid>& currentSpaceId, const std::optional<Uuid>& activeTabId,
                      const Substitutes& substitutes, const std::unordered_set<Uuid>& openedForFirstNavigation)
{
    const char* failure = "Failed to save state: ";
    // True only for an id mapped to nullopt; an id mapped to an address is still written, with
    // that address.
    auto isLeftOut = [&](const Uuid& id) {
        auto it = substitutes.find(id);
        return it != substitutes.end() && !it->second;
    };
    // Copied only while a tab is left out, which is rare and brief.
    FolderMap keptFolders;
    std::vector<Space> keptSpaces;
    // Only a nullopt entry requires filtering; address substitutes alone leave folders and spaces
    // untouched.
    const bool filtered =
        std::any_of(substitutes.begin(), substitutes.end(), [](const auto& entry) { return !entry.second; });
    // Folders and spaces are stripped of left-out tabs, so no written order, folder or last-active
    // id names a tab that has no record.
    if (filtered) {
        keptFolders = folders;
        for (auto& [id, folder] : keptFolders)
            std::erase_if(folder.tabIds, isLeftOut);
        keptSpaces = spaces;
        for (Space& space : keptSpaces) {
            std::erase_if(space.tabOrder, isLeftOut);
            std::erase_if(space.sidebarOrder,
                          [&](const SidebarItem& item) { return item.isTab() && isLeftOut(item.uuid()); });
            if (space.lastActiveTabId && isLeftOut(*space.lastActiveTabId))
                space.lastActiveTabId.reset();
        }
    }
    try {
        std::vector<std::pair<Uuid, const std::string*>> encoded;
        std::vector<std::string> substituted; // not cached: the tab is written as it is again soon
        std::vector<Uuid> opened;
        encoded.reserve(tabs.size());
        // Reserved so that emplace_back never reallocates: the pointers kept in `encoded` point at
        // these strings, and at most one is added per substitute.
        substituted.reserve(substitutes.size());
        for (const auto& [id, tab] : tabs) {
            if (isLeftOut(id))
                continue;
            if (openedForFirstNavigation.contains(id))
                opened.push_back(id);
            if (auto substitute = substitutes.find(id); substitute != substitutes.end()) {
                Tab written = tab;
                written.url = *substitute->second;
                // The substituted text is not cached, so the next write encodes the tab with its
                // real address again.
                encoded.emplace_back(id, &substituted.emplace_back(json::dump(storedJson(written))));
                continue;
            }
            // A cached text is reused without looking at the tab; it stays right only while
            // forgetTab is called for each change.
            auto cached = m_encodedTabs.find(id);
            if (cached == m_encodedTabs.end())
                cached = m_encodedTabs.emplace(id, json::dump(storedJson(tab))).first;
            encoded.emplace_back(id, &cached->second);
        }
        // An active id naming a left-out tab is written as absent, like the other references to
        // it.
        PersistedState::assemble(encoded, filtered ? keptFolders : folders, filtered ? keptSpaces : spaces,
                                 currentSpaceId, activeTabId && isLeftOut(*activeTabId) ? std::nullopt : activeTabId,
                                 opened, m_text);
    } catch (const std::exception& error) {
        // An encoding error returns before the folder is reached, so the folder keeps no text for
        // a retry of this write.
        std::cout << failure << error.what() << std::endl;
        return false;
    }
    // The folder replaces the file; on failure it keeps its own copy of m_text for
    // retryFailedWrites().
    return m_folder.write(fileName, m_text, failure);
}

} // namespace kovi
