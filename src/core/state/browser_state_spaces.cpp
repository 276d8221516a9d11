/*
 * Manages spaces: creating, adding, updating, removing and switching them, moving tabs between
 * them, and saving the current space's tabs as a library workspace. Each change opens a
 * ChangeScope, edits m_spaces, m_tabs, m_folders or m_canvases, marks the changed properties and
 * requests saveState. Removing a space first erases its tabs, folders and canvases, then the space
 * itself, and moves the current space to the first remaining one. removeSpace refuses to remove
 * the last space, so at least one always remains.
 */
#include "core/state/browser_state.h"

#include "core/library/browser_library.h"
#include "core/support/text.h"

#include <algorithm>

namespace kovi {

void BrowserState::createNewSpace(const std::string& name, SpaceColor color, const std::string& icon)
{
    std::string trimmed = text::trimWhitespaceAndNewlines(name);
    // A name of only whitespace creates nothing.
    if (trimmed.empty())
        return;
    ChangeScope scope(*this);
    Space space{
        .id = Uuid::random(),
        .name = std::move(trimmed),
        .color = color,
        .icon = icon,
        .tabOrder = {},
        .sidebarOrder = {},
        .lastActiveTabId = std::nullopt,
        .createdAt = Date::now(),
    };
    Uuid id = space.id;
    addSpace(std::move(space));
    // The new space becomes current even when addSpace has already made it current because there
    // was none before.
    setCurrentSpaceId(id);
}

void BrowserState::addSpace(Space space)
{
    // Ids name one space each: removing a space must never take a second one with it.
    if (spaceIndex(space.id) >= 0)
        return;
    ChangeScope scope(*this);
    Uuid id = space.id;
    m_spaces.push_back(std::move(space));
    markChanged(Property::spaces);
    // The first space added when none is current becomes current.
    if (!m_currentSpaceId)
        setCurrentSpaceId(id);
    saveState();
}

void BrowserState::updateSpace(const Space& space)
{
    ChangeScope scope(*this);
    int index = spaceIndex(space.id);
    // The space is replaced only when it differs, though a state save is requested either way.
    if (index >= 0 && m_spaces[static_cast<std::size_t>(index)] != space)
        mutableSpace(index) = space;
    saveState();
}

void BrowserState::removeSpace(const Uuid& spaceId)
{
    // Refusing the last space keeps m_spaces non-empty, so m_spaces.front() below is valid.
    if (m_spaces.size() < 2 || spaceIndex(spaceId) < 0)
        return;
    ChangeScope scope(*this);

    // Ids are collected first because eraseTab changes m_tabs, which this loop iterates.
    std::vector<Uuid> doomed;
    for (const auto& [id, tab] : m_tabs) {
        if (tab.spaceId == spaceId)
            doomed.push_back(id);
    }
    for (const Uuid& id : doomed)
        eraseTab(id);

    std::vector<Uuid> folders;
    for (const auto& [id, folder] : m_folders) {
        if (folder.spaceId == spaceId)
            folders.push_back(id);
    }
    for (const Uuid& id : folders)
        eraseFolder(id);

    auto canvasCount = m_canvases.size();
    std::erase_if(m_canvases, [&](const KoviCanvas& canvas) { return canvas.spaceId == spaceId; });
    if (m_canvases.size() != canvasCount)
        markChanged(Property::canvases);
    // Canvases are saved even when none belonged to the space.
    saveKoviCanvases();

    std::erase_if(m_spaces, [&](const Space& space) { return space.id == spaceId; });
    markChanged(Property::spaces);

    if (m_currentSpaceId == spaceId)
        setCurrentSpaceId(m_spaces.front().id);
    saveState();
}

void BrowserState::deleteSpace(const Uuid& spaceId)
{
    // An unset guard allows the delete; a guard returning true vetoes it.
    if (m_spaces.size() < 2 || spaceIndex(spaceId) < 0 || (m_spaceDeleteGuard && m_spaceDeleteGuard(spaceId)))
        return;
    removeSpace(spaceId);
}

bool BrowserState::switchSpace(int step)
{
    const int index = currentSpaceIndex();
    // Computed in long so a negative step cannot wrap. Index 0 with step -1 gives target -1 and
    // returns false; there is no wrap-around to the last space.
    const long target = static_cast<long>(index) + step;
    if (index < 0 || step == 0 || target < 0 || target >= static_cast<long>(m_spaces.size()))
        return false;
    const Uuid id = m_spaces[static_cast<std::size_t>(target)].id;
    setCurrentSpaceId(id);
    // Reports whether setCurrentSpaceId actually took the new id.
    return m_currentSpaceId == id;
}

void BrowserState::moveTabToSpace(const Uuid& tabId, const Uuid& spaceId)
{
    const Tab* found = findTab(tabId);
    if (!found || found->spaceId == spaceId || spaceIndex(spaceId) < 0)
        return;
    ChangeScope scope(*this);
    // A copy is taken, since putTab replaces the stored tab that found points to.
    Tab tab = *found;

    int oldIndex = spaceIndex(tab.spaceId);
    if (oldIndex >= 0) {
        Space& old = mutableSpace(oldIndex);
        std::erase(old.tabOrder, tabId);
        std::erase(old.sidebarOrder, SidebarItem::tab(tabId));
    }
    if (tab.folderId) {
        if (TabFolder* folder = findFolder(*tab.folderId)) {
            TabFolder changed = *folder;
            std::erase(changed.tabIds, tabId);
            putFolder(changed);
        }
        // Also a link to a folder that is gone: otherwise the tab would be hidden.
        tab.folderId.reset();
    }
    tab.spaceId = spaceId;
    putTab(tab);

    // Pinned tabs stay out of space orders. The target's sidebar order is completed before this
    // tab is appended.
    if (!tab.isPinned) {
        int index = spaceIndex(spaceId);
        completeSidebarOrder(index);
        Space& target = mutableSpace(index);
        if (std::find(target.tabOrder.begin(), target.tabOrder.end(), tabId) == target.tabOrder.end())
            target.tabOrder.push_back(tabId);
        // Erased and then appended, so the tab appears once, at the end of the sidebar.
        std::erase(target.sidebarOrder, SidebarItem::tab(tabId));
        target.sidebarOrder.push_back(SidebarItem::tab(tabId));
    }
    if (m_splitViewConfig.leftTabId == tabId || m_splitViewConfig.rightTabId == tabId)
        disableSplitView();
    // The active tab has left the current space, so another one there is chosen.
    if (m_activeTabId == tabId)
        setActiveTabId(preferredTabId(m_currentSpaceId));
    saveState();
}

void BrowserState::saveCurrentWorkspace()
{
    std::vector<WorkspaceSnapshot::Page> pages;
    // Pinned tabs come first, then unpinned ones.
    std::vector<Tab> tabs = pinnedTabs();
    for (Tab& tab : unpinnedTabs())
        tabs.push_back(std::move(tab));
    for (const Tab& tab : tabs) {
        std::string title = tab.title;
        // An untitled tab is named by its host, or "Untitled" when the URL has no host.
        if (title.empty())
            title = tab.url.host().value_or("Untitled");
        pages.push_back(WorkspaceSnapshot::Page{tab.url, std::move(title), tab.isPinned});
    }
    std::string name = "Workspace";
    if (int index = currentSpaceIndex(); index >= 0)
        name = m_spaces[static_cast<std::size_t>(index)].name;
    m_library.saveWorkspace(name, pages);
    // Shows the library so the saved workspace is visible.
    setIsLibraryVisible(true);
}

} // namespace kovi
