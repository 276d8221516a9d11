#pragma once

#include "core/model/space.h"
#include "core/model/tab.h"
#include "core/model/tab_folder.h"
#include "core/state/persisted_state.h"
#include "core/support/url.h"
#include "core/support/uuid.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kovi {

class StorageFolder;

// browser_state.json: its tabs, folders and spaces read and repaired at start-up, and written
// whole at each save. A save usually changes one tab, so each tab's encoded text is kept while
// the tab is unchanged. Main thread only.
class StateFile {
public:
    static constexpr const char* fileName = "browser_state.json";

    using TabMap = std::unordered_map<Uuid, Tab>;
    using FolderMap = std::unordered_map<Uuid, TabFolder>;

    // What start-up works with: at least one space, no two with one id, a current space that
    // exists, restored tabs that are idle, and both orders of each space complete.
    struct Contents {
        TabMap tabs;
        FolderMap folders;
        std::vector<Space> spaces;
        Uuid currentSpaceId;
        std::optional<Uuid> activeTabId; // as stored: it may name no tab, or one of another space
        // Tabs that have shown no page since they were opened for their address (ids of tabs only).
        std::unordered_set<Uuid> openedForFirstNavigation;
    };

    // `folder` must outlive the file.
    explicit StateFile(StorageFolder& folder);

    // Reads and repairs the file; a missing, empty or unreadable one gives one new space.
    Contents load();
    static Contents repaired(PersistedState stored);
    static Space makeDefaultSpace();

    // Tabs written otherwise than as they are in memory: with this address instead of theirs, or
    // (nullopt) as if they were closed: no record, named by no order, folder or active id.
    using Substitutes = std::unordered_map<Uuid, std::optional<Url>>;

    // The tab's record changed or is gone: its encoded text is not reused.
    void forgetTab(const Uuid& id) { m_encodedTabs.erase(id); }
    // Writes the file; false when it failed (the folder tries again later). Of the tabs in
    // `openedForFirstNavigation`, those written are listed as such.
    bool write(const TabMap& tabs, const FolderMap& folders, const std::vector<Space>& spaces,
               const std::optional<Uuid>& currentSpaceId, const std::optional<Uuid>& activeTabId,
               const Substitutes& substitutes = {}, const std::unordered_set<Uuid>& openedForFirstNavigation = {});

private:
    // The record as written: a page's address is kept within bounds there, not in the live tab.
    static Json storedJson(const Tab& tab);

    StorageFolder& m_folder;
    std::unordered_map<Uuid, std::string> m_encodedTabs;
    // The text of the last write, kept so its memory is reused.
    std::string m_text;
};

} // namespace kovi
