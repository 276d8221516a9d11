/*
 * Installs page-extension scripts and style sheets into one view's user content manager and keeps
 * the reference of each object it added, so the next apply removes exactly those before adding the
 * new set. Each spec with a non-empty allow list yields at most one top-frame script and one style
 * sheet.
 */
#include "ui/web/user_script_installer.h"

#include <webkit/webkit.h>

namespace kovi {

namespace {

// A null-terminated array of the texts, alive as long as `texts` is.
std::vector<const char*> nullTerminated(const std::vector<std::string>& texts)
{
    std::vector<const char*> result;
    result.reserve(texts.size() + 1);
    for (const auto& text : texts)
        result.push_back(text.c_str());
    // The trailing null ends the pattern list for the engine; an empty block list becomes just
    // this null.
    result.push_back(nullptr);
    return result;
}

} // namespace

UserScriptInstaller::UserScriptInstaller(WebKitUserContentManager* manager)
    : m_manager(GObjectPtr<WebKitUserContentManager>::ref(manager))
{
}

UserScriptInstaller::~UserScriptInstaller()
{
    // Only references are dropped here; what was added stays in the manager.
    for (auto* script : m_scripts)
        webkit_user_script_unref(script);
    for (auto* sheet : m_styleSheets)
        webkit_user_style_sheet_unref(sheet);
}

void UserScriptInstaller::removeAll()
{
    for (auto* script : m_scripts) {
        webkit_user_content_manager_remove_script(m_manager.get(), script);
        webkit_user_script_unref(script);
    }
    for (auto* sheet : m_styleSheets) {
        webkit_user_content_manager_remove_style_sheet(m_manager.get(), sheet);
        webkit_user_style_sheet_unref(sheet);
    }
    // Clearing keeps the destructor or a later removeAll from releasing these pointers twice.
    m_scripts.clear();
    m_styleSheets.clear();
    m_specs.clear();
}

void UserScriptInstaller::apply(const std::vector<UserScriptSpec>& scripts)
{
    removeAll();
    for (const auto& spec : scripts) {
        // An empty allow list would mean every page to the engine.
        if (spec.allowList.empty())
            continue;
        // These arrays point into the spec's own strings, which outlive both engine calls below.
        const auto allow = nullTerminated(spec.allowList);
        const auto block = nullTerminated(spec.blockList);
        if (!spec.javascript.empty()) {
            WebKitUserScript* script = webkit_user_script_new_for_world(
                spec.javascript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                spec.atDocumentStart ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START
                                     : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
                spec.world.c_str(), allow.data(), block.data());
            webkit_user_content_manager_add_script(m_manager.get(), script);
            // The reference from creation is kept here and released by removeAll or the
            // destructor.
            m_scripts.push_back(script);
        }
        if (!spec.css.empty()) {
            // The user's level: the engine drops style sheets of the page's level from every
            // document loaded after they were added.
            WebKitUserStyleSheet* sheet =
                webkit_user_style_sheet_new(spec.css.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                            WEBKIT_USER_STYLE_LEVEL_USER, allow.data(), block.data());
            webkit_user_content_manager_add_style_sheet(m_manager.get(), sheet);
            m_styleSheets.push_back(sheet);
        }
        // Recorded even with empty javascript and css, but never when skipped for an empty allow
        // list.
        m_specs.push_back(spec);
    }
}

} // namespace kovi
