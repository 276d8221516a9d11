/*
 * Converts the saved session state to and from JSON: tabs, optional folders, spaces, current
 * space, active tab and tabs opened for a first navigation. fromJson throws through the json
 * helpers when a required member is missing or malformed, while unknown or bad ids in the optional
 * list are skipped. assemble writes a document with the same layout straight into a string,
 * inserting tab texts that the caller already encoded in place of encoding each tab again.
 */
#include "core/state/persisted_state.h"

namespace kovi {

PersistedState PersistedState::fromJson(const Json& object)
{
    json::requireObject(object, "PersistedState");
    PersistedState state;

    // Tabs are required and decoded from an array keyed by id.
    state.tabs = json::decodeUuidKeyedArray(json::requireMember(object, "tabs"), [](const Json& value) { return Tab::fromJson(value); });

    // A missing folders member leaves folders unset, which toJson later writes as an empty list.
    if (const Json* folders = json::member(object, "folders"))
        state.folders = json::decodeUuidKeyedArray(*folders, [](const Json& value) { return TabFolder::fromJson(value); });

    state.spaces = json::arrayFromJson<Space>(json::requireArrayMember(object, "spaces"));

    state.currentSpaceId = json::optional(object, "currentSpaceId", json::asUuid);
    state.activeTabId = json::optional(object, "activeTabId", json::asUuid);
    if (const Json* opened = json::member(object, "openedForFirstNavigation"); opened && opened->is_array()) {
        for (const Json& id : *opened) {
            // Entries that are not strings or do not parse as ids are dropped without failing the
            // whole state.
            if (auto parsed = id.is_string() ? Uuid::parse(id.get<std::string>()) : std::nullopt)
                state.openedForFirstNavigation.push_back(*parsed);
        }
    }
    return state;
}

Json toJson(const PersistedState& state)
{
    Json object = Json::object();
    object["tabs"] = json::uuidKeyedArray(state.tabs, [](const Tab& tab) { return toJson(tab); });
    // An unset folder list is written as an empty array, so a file always has the folders member.
    object["folders"] = json::uuidKeyedArray(state.folders.value_or(std::vector<std::pair<Uuid, TabFolder>>{}),
                                             [](const TabFolder& folder) { return toJson(folder); });
    object["spaces"] = json::arrayToJson(state.spaces);
    if (state.currentSpaceId)
        object["currentSpaceId"] = json::uuid(*state.currentSpaceId);
    if (state.activeTabId)
        object["activeTabId"] = json::uuid(*state.activeTabId);
    if (!state.openedForFirstNavigation.empty())
        object["openedForFirstNavigation"] = json::uuidArray(state.openedForFirstNavigation);
    return object;
}

void PersistedState::assemble(const std::vector<std::pair<Uuid, const std::string*>>& encodedTabs,
                              const std::unordered_map<Uuid, TabFolder>& folders, const std::vector<Space>& spaces,
                              const std::optional<Uuid>& currentSpaceId, const std::optional<Uuid>& activeTabId,
                              const std::vector<Uuid>& openedForFirstNavigation, std::string& out)
{
    // Only a capacity estimate for reserve: a fixed allowance plus each tab's text and its quoted
    // id; a low guess just lets the string grow.
    std::size_t size = 256;
    for (const auto& [id, text] : encodedTabs)
        size += text->size() + 41;
    out.clear();
    out.reserve(size);
    auto quoted = [&out](const Uuid& id) {
        out += '"';
        out += id.toString();
        out += '"';
    };

    out += "{\"tabs\":[";
    bool first = true;
    // Tabs are written as a flat array that alternates each quoted id with its encoded text, so
    // every text pointer must stay valid for the whole call.
    for (const auto& [id, text] : encodedTabs) {
        if (!first)
            out += ',';
        first = false;
        quoted(id);
        out += ',';
        out += *text;
    }
    out += "],\"folders\":[";
    first = true;
    // Folders come from an unordered map, so their order in the text is unspecified.
    for (const auto& [id, folder] : folders) {
        if (!first)
            out += ',';
        first = false;
        quoted(id);
        out += ',';
        out += json::dump(toJson(folder));
    }
    out += "],\"spaces\":[";
    first = true;
    for (const Space& space : spaces) {
        if (!first)
            out += ',';
        first = false;
        out += json::dump(toJson(space));
    }
    out += ']';
    // Optional members are omitted when empty, matching what toJson writes.
    if (currentSpaceId) {
        out += ",\"currentSpaceId\":";
        quoted(*currentSpaceId);
    }
    if (activeTabId) {
        out += ",\"activeTabId\":";
        quoted(*activeTabId);
    }
    if (!openedForFirstNavigation.empty()) {
        out += ",\"openedForFirstNavigation\":";
        out += json::dump(json::uuidArray(openedForFirstNavigation));
    }
    out += '}';
}

} // namespace kovi
