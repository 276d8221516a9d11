#pragma once

#include "core/web/page_extension.h"

#include <string>
#include <string_view>
#include <vector>

namespace kovi {

// One script record of a page extension as the engine installs it: the extension's JavaScript
// and CSS exactly as imported, each on its own, in the main frame only, the JavaScript in the
// extension's own world. The engine itself keeps both to the pages of the allow list and off
// those of the block list; nothing of the extension's text becomes part of a script of ours.
struct UserScriptSpec {
    std::string identifier; // "<extension id>-<script index>"
    std::string javascript; // none when empty
    std::string css;        // none when empty
    std::string world;      // "kovi.extension.<extension id>"
    bool atDocumentStart = false; // else at document end
    std::vector<std::string> allowList; // the engine's URL patterns; never empty
    std::vector<std::string> blockList;

    bool operator==(const UserScriptSpec&) const = default;
};

// Turns enabled page extensions into the engine's user scripts and style sheets. Pure: the web
// layer adds the result to a user content manager and remembers exactly what it added, so it can
// take those away again.
class PageExtensionInjector {
public:
    // One entry per script of every enabled extension, extensions and scripts in order. A record
    // with a pattern the engine's cannot express exactly enough to be safe is left out.
    static std::vector<UserScriptSpec> userScripts(const std::vector<PageExtension>& extensions);

    // The engine's URL patterns for one match pattern ("scheme://host/path", the scheme "http",
    // "https" or "*", the host "*", "*.domain" or a name): "*" becomes both http and https, the
    // host is lower-cased, and what follows a "?" is dropped, as the engine matches a page's
    // path without its query. Nothing for a pattern of any other form.
    static std::vector<std::string> enginePatterns(std::string_view matchPattern);

    static std::string scriptIdentifier(const Uuid& extensionId, std::size_t index);
    static std::string worldName(const Uuid& extensionId);
    static bool runsAtDocumentStart(std::string_view runAt);
};

} // namespace kovi
