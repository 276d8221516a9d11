// The parts of the sidebar logic that read or change the browser state itself.
#include "core/sidebar/sidebar_drop.h"
#include "core/sidebar/sidebar_sections.h"
#include "core/sidebar/space_editor_model.h"
#include "core/state/browser_state.h"

#include <algorithm>

namespace kovi {

SidebarSections buildSidebarSections(const BrowserState& state, Date now)
{
    return buildSidebarSections(state.sidebarItemsForCurrentSpace(), state.tabsForCurrentSpace(), state.tabs(),
                                state.folders(), now);
}

void applySidebarDrop(BrowserState& state, const SidebarDrop& drop)
{
    // Each kind maps to state calls. itemId is the dragged tab or folder. targetId is the folder
    // dropped on, or for createFolder the tab dropped on. index is the destination position.
    switch (drop.kind) {
    case SidebarDrop::Kind::refuse:
        return;
    case SidebarDrop::Kind::moveTab:
        state.moveTab(drop.itemId, drop.index);
        return;
    case SidebarDrop::Kind::moveFolder:
        state.moveSidebarItem(SidebarItem::folder(drop.itemId), drop.index);
        return;
    case SidebarDrop::Kind::createFolder:
        // The new folder is given the tab dropped on first, then the dragged tab.
        state.createFolder(newFolderName, {drop.targetId, drop.itemId});
        return;
    case SidebarDrop::Kind::addToFolder:
        state.addTabToFolder(drop.itemId, drop.targetId);
        return;
    case SidebarDrop::Kind::moveInFolder:
        state.moveTabInFolder(drop.itemId, drop.targetId, drop.index);
        return;
    case SidebarDrop::Kind::addToFolderAndMove: {
        state.addTabToFolder(drop.itemId, drop.targetId);
        auto folder = state.folders().find(drop.targetId);
        // The add may not have taken effect, or the folder may be gone. The move runs only when
        // the folder exists and now lists the tab, so moveTabInFolder never gets a tab outside it.
        if (folder == state.folders().end())
            return;
        const auto& ids = folder->second.tabIds;
        if (std::find(ids.begin(), ids.end(), drop.itemId) != ids.end())
            state.moveTabInFolder(drop.itemId, drop.targetId, drop.index);
        return;
    }
    }
}

bool saveSpaceDraft(BrowserState& state, const std::optional<Space>& editing, const SpaceDraft& draft)
{
    const std::string name = trimmedSpaceName(draft.name);
    if (name.empty())
        return false;
    if (editing) {
        // Only name, colour and icon change; order, tabs and dates stay as the state has them.
        Space space = state.space(editing->id).value_or(*editing);
        space.name = name;
        space.color = draft.color;
        space.icon = draft.icon;
        state.updateSpace(space);
        return true;
    }
    Space space;
    space.id = Uuid::random();
    space.name = name;
    space.color = draft.color;
    space.icon = draft.icon;
    // A new space gets a fresh id and is appended by addSpace. Switching to it then runs the
    // state's space switch steps, which pick its active tab.
    space.createdAt = Date::now();
    state.addSpace(space);
    state.setCurrentSpaceId(space.id);
    return true;
}

bool deleteEditedSpace(BrowserState& state, const std::optional<Space>& editing)
{
    // Refuses when nothing is being edited or only one space remains, so this action cannot leave
    // the state without spaces.
    if (!editing || state.spaces().size() <= 1)
        return false;
    state.deleteSpace(editing->id);
    return true;
}

} // namespace kovi
