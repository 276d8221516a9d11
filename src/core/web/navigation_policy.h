#pragma once

#include "core/support/url.h"

#include <optional>
#include <string>
#include <string_view>

namespace kovi {

// What the page layer decides about a server response, a failed load and the page's own
// reports, kept free of the engine so the rules are testable on their own.
class NavigationPolicy {
public:
    static constexpr const char* crashMessage = "This page stopped responding. Reload it to continue.";

    // The engine's names for its error domains (GQuark texts).
    static constexpr std::string_view networkErrorDomain = "WebKitNetworkError";
    static constexpr std::string_view policyErrorDomain = "WebKitPolicyError";
    static constexpr std::string_view ioErrorDomain = "g-io-error-quark";
    static constexpr std::string_view resolverErrorDomain = "g-resolver-error-quark";
    static constexpr std::string_view tlsErrorDomain = "g-tls-error-quark";

    struct Response {
        bool isHttp = false;                       // an http: or https: response
        std::optional<std::string> url;            // the response's address
        std::optional<std::string> mimeType;
        std::optional<std::string> contentDisposition;
        bool canShowMimeType = true;               // the engine can display the type
        std::optional<std::string> suggestedFilename;
    };

    struct ResponseDecision {
        bool download = false;
        std::string filename; // the suggested name, else the last path component of the address
    };

    // Shown unless it is an HTTP response with an address and a type that is an attachment or
    // cannot be shown.
    static ResponseDecision decideResponse(const Response& response);
    // "Content-Disposition" lower-cased begins with "attachment".
    static bool isAttachment(std::string_view contentDisposition);

    // A cancelled load and a load handed over to a download are not failures the user sees.
    static bool isIgnoredError(std::string_view domain, int code);
    // The text stored for a failed load: a short description of our own for the failures
    // people meet, else the engine's own message. `failingUri` is the address the engine names.
    static std::string errorDescription(std::string_view domain, int code, std::string_view engineMessage,
                                        std::string_view failingUri = {});
    // The engine refused the address the load reached (its "restricted port" error, which it also
    // gives for a server's redirect to a data: address): the address is the server's choice, not
    // one to open again.
    static bool isRefusedAddress(std::string_view domain, int code);
    // The text for a load that went to an address a web page may not open.
    static std::string refusedAddressDescription();
    // The text the overlay shows when the certificate of a secure page is not trusted.
    static std::string certificateErrorDescription();

    // An http or https address on a port that web engines refuse to contact (mail, file
    // transfer, shell and the like); the engine loads nothing there.
    static bool isBlockedPort(const Url& url);
    static std::string blockedPortDescription();

    // Whether a page may have this address opened in a tab of its own (a link to a new window).
    // Not one that carries its own content (data:, javascript:): the tab would show what the
    // page wrote under no address the user could read or check.
    static bool mayOpenInNewTab(const Url& url);

    // The address of the page a view committed when it was delivered over https with a
    // certificate the engine checked and found nothing wrong with (`certificateErrors` holds the
    // engine's error flags); else none.
    static std::optional<Url> verifiedPage(const char* committedUri, bool hasCertificate, unsigned certificateErrors);

    // A title is taken only when it is not empty.
    static bool acceptsTitle(const char* title);
    // An address is taken only when it differs from the stored one.
    static bool acceptsAddress(const std::optional<std::string>& stored, const char* reported);
};

} // namespace kovi
