/*
 * Maps engine responses, load errors and page reports to decisions using only plain values: error
 * domains arrive as quark names and codes as integers compared with the constants below. Responses
 * become show or download with a filename, errors become ignored, refused or a fixed description,
 * and ports are looked up in a sorted table.
 */
#include "core/web/navigation_policy.h"

#include "core/support/url.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kovi {

namespace {

// Engine error codes this file maps (WebKitError.h, gioerror.h, gresolver.h, gtlsconnection.h).
constexpr int policyCannotShowUri = 101;
constexpr int policyFrameLoadInterrupted = 102;
constexpr int policyCannotUseRestrictedPort = 103;
constexpr int networkUnknownProtocol = 301;
constexpr int networkCancelled = 302;
constexpr int networkFileDoesNotExist = 303;
constexpr int ioNotFound = 1;
constexpr int ioTimedOut = 24;
constexpr int ioHostNotFound = 28;
constexpr int ioConnectionRefused = 39;
constexpr int ioHostUnreachable = 37;
constexpr int ioNetworkUnreachable = 38;
constexpr int ioConnectionClosed = 44; // also the broken pipe
constexpr int ioCancelled = 19;

// The ports the web's fetch rules call bad, in ascending order.
constexpr std::array<int, 82> blockedPorts = {
    1, 7, 9, 11, 13, 15, 17, 19, 20, 21, 22, 23, 25, 37, 42, 43,
    53, 69, 77, 79, 87, 95, 101, 102, 103, 104, 109, 110, 111, 113, 115, 117,
    119, 123, 135, 137, 139, 143, 161, 179, 389, 427, 465, 512, 513, 514, 515, 526,
    530, 531, 532, 540, 548, 554, 556, 563, 587, 601, 636, 989, 990, 993, 995, 1719,
    1720, 1723, 2049, 3659, 4045, 4190, 5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679,
    6697, 10080,
};

// Lowers byte by byte with std::tolower, enough for comparing against the ASCII keyword
// "attachment".
std::string lowercased(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

bool NavigationPolicy::isAttachment(std::string_view contentDisposition)
{
    // Case-insensitive prefix test: "Attachment; filename=a.pdf" matches, "inline" does not.
    return lowercased(contentDisposition).starts_with("attachment");
}

NavigationPolicy::ResponseDecision NavigationPolicy::decideResponse(const Response& response)
{
    // Without an HTTP response, an address and a type, the default decision (show, no filename) is
    // returned.
    if (!response.isHttp || !response.url || response.url->empty() || !response.mimeType || response.mimeType->empty())
        return {};
    bool attachment = response.contentDisposition && isAttachment(*response.contentDisposition);
    // An attachment downloads even when the engine could show the type; otherwise only a type it
    // cannot show downloads.
    if (!attachment && response.canShowMimeType)
        return {};
    ResponseDecision decision;
    decision.download = true;
    if (response.suggestedFilename && !response.suggestedFilename->empty()) {
        decision.filename = *response.suggestedFilename;
    } else if (auto url = Url::parse(*response.url)) {
        decision.filename = url->lastPathComponent();
    }
    return decision;
}

bool NavigationPolicy::isIgnoredError(std::string_view domain, int code)
{
    // Cancellation reported by the engine or by the IO layer, and the policy interruption, are the
    // only ignored errors.
    if (domain == networkErrorDomain && code == networkCancelled)
        return true;
    if (domain == policyErrorDomain && code == policyFrameLoadInterrupted)
        return true;
    // The same cancellation as it comes from the network layer underneath.
    return domain == ioErrorDomain && code == ioCancelled;
}

std::string NavigationPolicy::errorDescription(std::string_view domain, int code, std::string_view engineMessage,
                                               std::string_view failingUri)
{
    // Checked before the IO codes so a refusal always gets its own text; a failing address that
    // parses to a blocked port is told apart from other refusals such as a redirect to a data:
    // address.
    if (isRefusedAddress(domain, code)) {
        auto failing = Url::parse(failingUri);
        return failing && isBlockedPort(*failing) ? blockedPortDescription() : refusedAddressDescription();
    }
    // IO codes without a case here fall past the later domain checks to the engine's message.
    if (domain == ioErrorDomain) {
        switch (code) {
        case ioConnectionRefused:
            return "Could not connect to the server: the connection was refused.";
        case ioHostNotFound:
        case ioNotFound:
            return "A server with this address could not be found.";
        case ioTimedOut:
            return "The server took too long to respond.";
        case ioHostUnreachable:
        case ioNetworkUnreachable:
            return "The network connection appears to be offline.";
        case ioConnectionClosed:
            return "The connection to the server was lost.";
        default:
            break;
        }
    }
    if (domain == resolverErrorDomain)
        return "A server with this address could not be found.";
    if (domain == tlsErrorDomain)
        return certificateErrorDescription();
    if (domain == networkErrorDomain) {
        switch (code) {
        case networkUnknownProtocol:
            return "This kind of address is not supported.";
        case networkFileDoesNotExist:
            return "The file could not be found.";
        default:
            break;
        }
    }
    if (domain == policyErrorDomain && code == policyCannotShowUri)
        return "This address cannot be shown.";
    // The engine's message is used only when no description of ours applied; an empty one falls
    // back to the generic text.
    if (!engineMessage.empty())
        return std::string(engineMessage);
    return "The page could not be loaded.";
}

bool NavigationPolicy::isRefusedAddress(std::string_view domain, int code)
{
    return domain == policyErrorDomain && code == policyCannotUseRestrictedPort;
}

std::string NavigationPolicy::refusedAddressDescription()
{
    return "This page tried to open an address that web pages may not open.";
}

std::string NavigationPolicy::certificateErrorDescription()
{
    return "The certificate for this server is not valid, so the connection is not secure.";
}

bool NavigationPolicy::isBlockedPort(const Url& url)
{
    if (!url.isHttpOrHttps())
        return false;
    auto port = url.port();
    return port && std::binary_search(blockedPorts.begin(), blockedPorts.end(), *port);
}

std::string NavigationPolicy::blockedPortDescription()
{
    return "This address uses a network port that is blocked for safety.";
}

bool NavigationPolicy::mayOpenInNewTab(const Url& url)
{
    // Lower-cased first, so JAVASCRIPT: or Data: is refused the same way.
    const std::string scheme = url.schemeLowercased();
    return scheme != "data" && scheme != "javascript";
}

std::optional<Url> NavigationPolicy::verifiedPage(const char* committedUri, bool hasCertificate,
                                                  unsigned certificateErrors)
{
    // A missing address, no certificate or any error flag rejects before the address is parsed.
    if (!committedUri || !hasCertificate || certificateErrors != 0)
        return std::nullopt;
    auto page = Url::parse(committedUri);
    // Any other scheme is rejected even when a certificate was reported.
    if (!page || page->schemeLowercased() != "https")
        return std::nullopt;
    return page;
}

bool NavigationPolicy::acceptsTitle(const char* title)
{
    return title && *title;
}

bool NavigationPolicy::acceptsAddress(const std::optional<std::string>& stored, const char* reported)
{
    // A null or empty report is never taken; with nothing stored any non-empty one is, and one
    // equal to the stored text is refused.
    if (!reported || !*reported)
        return false;
    return !stored || *stored != reported;
}

} // namespace kovi
