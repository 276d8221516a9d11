#include "core/web/page_extension_injector.h"

#include <algorithm>
#include <optional>

namespace kovi {

namespace {

bool isHostCharacter(char c)
{
    // Same ASCII set as the import's match-pattern check: letters, digits, dot and hyphen.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool isValidHost(std::string_view host)
{
    if (host == "*")
        return true;
    // "*." followed by nothing leaves an empty host and is refused, as is a "*" anywhere else.
    if (host.starts_with("*."))
        host.remove_prefix(2);
    return !host.empty() && std::all_of(host.begin(), host.end(), isHostCharacter);
}

bool hasBlank(std::string_view text)
{
    // Whitespace in the path refuses the pattern, as the import's [^\s] does.
    return std::any_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

// Every pattern's translations; none when one of them has no translation.
std::optional<std::vector<std::string>> translated(const std::vector<std::string>& patterns)
{
    std::vector<std::string> result;
    for (const auto& pattern : patterns) {
        auto engine = PageExtensionInjector::enginePatterns(pattern);
        if (engine.empty())
            return std::nullopt;
        result.insert(result.end(), engine.begin(), engine.end());
    }
    return result;
}

} // namespace

std::vector<std::string> PageExtensionInjector::enginePatterns(std::string_view matchPattern)
{
    const auto separator = matchPattern.find("://");
    if (separator == std::string_view::npos)
        return {};
    const std::string_view scheme = matchPattern.substr(0, separator);
    const std::string_view rest = matchPattern.substr(separator + 3);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos)
        return {};
    std::string host(rest.substr(0, slash));
    std::string_view path = rest.substr(slash);
    if ((scheme != "http" && scheme != "https" && scheme != "*") || !isValidHost(host) || hasBlank(path))
        return {};
    std::transform(host.begin(), host.end(), host.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    path = path.substr(0, path.find('?'));
    std::vector<std::string> result;
    // The http form comes before https.
    for (std::string_view each : {std::string_view("http"), std::string_view("https")}) {
        if (scheme == "*" || scheme == each)
            result.push_back(std::string(each) + "://" + host + std::string(path));
    }
    return result;
}

std::string PageExtensionInjector::scriptIdentifier(const Uuid& extensionId, std::size_t index)
{
    // The index is the script's position in the extension, counting skipped scripts, so
    // identifiers stay stable as others are left out.
    return extensionId.toString() + "-" + std::to_string(index);
}

std::string PageExtensionInjector::worldName(const Uuid& extensionId)
{
    return "kovi.extension." + extensionId.toString();
}

bool PageExtensionInjector::runsAtDocumentStart(std::string_view runAt)
{
    return runAt == "document_start";
}

std::vector<UserScriptSpec> PageExtensionInjector::userScripts(const std::vector<PageExtension>& extensions)
{
    std::vector<UserScriptSpec> result;
    for (const auto& extension : extensions) {
        if (!extension.enabled)
            continue;
        const std::string world = worldName(extension.id);
        for (std::size_t i = 0; i < extension.scripts.size(); ++i) {
            const auto& script = extension.scripts[i];
            auto allow = translated(script.matches);
            // An empty exclusion list translates to an empty vector, not nullopt, so scripts
            // without exclusions are kept.
            auto block = translated(script.excludes);
            // The engine takes an empty allow list for every page; an exclusion it could not
            // keep would let the record run where the extension said it must not.
            if (!allow || allow->empty() || !block)
                continue;
            UserScriptSpec spec;
            spec.identifier = scriptIdentifier(extension.id, i);
            spec.javascript = script.javascript;
            spec.css = script.css;
            spec.world = world;
            // The engine runs scripts at the document's start or end; "document_idle" is its end.
            spec.atDocumentStart = runsAtDocumentStart(script.runAt);
            spec.allowList = std::move(*allow);
            spec.blockList = std::move(*block);
            result.push_back(std::move(spec));
        }
    }
    return result;
}

} // namespace kovi
