#pragma once

#include "core/web/page_extension_injector.h"
#include "core/support/gobject_ptr.h"

#include <vector>

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitUserScript WebKitUserScript;
typedef struct _WebKitUserStyleSheet WebKitUserStyleSheet;

namespace kovi {

// The page-extension scripts and style sheets installed in one view's user content manager. The
// engine cannot list a manager's contents, so this keeps its own record and replaces exactly what
// it added; what anyone else added stays, ahead of ours.
class UserScriptInstaller {
public:
    explicit UserScriptInstaller(WebKitUserContentManager* manager);
    ~UserScriptInstaller();
    UserScriptInstaller(const UserScriptInstaller&) = delete;
    UserScriptInstaller& operator=(const UserScriptInstaller&) = delete;

    void apply(const std::vector<UserScriptSpec>& scripts);
    const std::vector<UserScriptSpec>& installed() const { return m_specs; }

private:
    void removeAll();

    GObjectPtr<WebKitUserContentManager> m_manager;
    std::vector<WebKitUserScript*> m_scripts;          // one reference each
    std::vector<WebKitUserStyleSheet*> m_styleSheets; // one reference each
    std::vector<UserScriptSpec> m_specs;
};

} // namespace kovi
