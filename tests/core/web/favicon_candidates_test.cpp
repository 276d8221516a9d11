#include "core/web/favicon_candidates.h"

#include <gtest/gtest.h>

namespace kovi {
namespace {

std::vector<std::string> texts(const std::vector<Url>& urls)
{
    std::vector<std::string> out;
    for (const auto& u : urls)
        out.push_back(u.string());
    return out;
}

// The site's icon is asked of the page's own server: an http page on port 8080 had it asked over
// TLS on port 443 of its host.
TEST(FaviconCandidatesTest, DeclaredIconsInOrderThenTheIconOfThePagesOwnOrigin)
{
    auto page = *Url::parse("http://example.test:8080/docs/page.html?q=1");
    auto list = FaviconCandidates::build({"/icons/a.png", "b.ico", "https://cdn.test/c.svg"}, page);
    EXPECT_EQ(texts(list), (std::vector<std::string>{
                               "http://example.test:8080/icons/a.png",
                               "http://example.test:8080/docs/b.ico",
                               "https://cdn.test/c.svg",
                               "http://example.test:8080/favicon.ico",
                           }));
    EXPECT_EQ(texts(FaviconCandidates::build({"/favicon.ico"}, *Url::parse("HTTPS://site.test/a"))),
              (std::vector<std::string>{"https://site.test/favicon.ico"}));
    EXPECT_EQ(texts(FaviconCandidates::build({}, *Url::parse("https://user:secret@site.test/a"))),
              (std::vector<std::string>{"https://site.test/favicon.ico"}));
}

// The fetcher asked a port the engine refuses to pages (6667, where a page's own image request
// sent nothing): only what a page could ask for is asked, also after a redirect.
TEST(FaviconCandidatesTest, UnusableEntriesAndPortsRefusedToPagesAreSkipped)
{
    auto page = *Url::parse("https://site.test/");
    auto list = FaviconCandidates::build({"", "data:image/png;base64,AAAA", "javascript:alert(1)", "http://[bad",
                                          "http://site.test:6667/irc.png", "https://site.test:25/mail.ico",
                                          "http://site.test:8080/ok.png"},
                                         page);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"http://site.test:8080/ok.png", "https://site.test/favicon.ico"}));
    EXPECT_TRUE(FaviconCandidates::mayFetch(*Url::parse("https://site.test:443/a.png")));
    EXPECT_FALSE(FaviconCandidates::mayFetch(*Url::parse("http://127.0.0.1:6667/a.png")));
    EXPECT_FALSE(FaviconCandidates::mayFetch(*Url::parse("ftp://site.test/a.png")));
    EXPECT_FALSE(FaviconCandidates::mayFetch(*Url::parse("file:///etc/a.png")));
}

// The page writes the list: an address longer than any icon's is skipped unread, and nothing past
// the first 32 entries is read.
TEST(FaviconCandidatesTest, APagesListIsReadOnlyWithinItsBounds)
{
    auto page = *Url::parse("https://site.test/");
    const std::string longest = "/" + std::string(FaviconCandidates::maxAddressBytes - 1, 'a');
    std::vector<std::string> declared{"/first.png", longest + "b", longest};
    while (declared.size() < FaviconCandidates::maxDeclared)
        declared.push_back("/" + std::to_string(declared.size()) + ".png");
    declared.push_back("/past-the-list.png");
    auto list = texts(FaviconCandidates::build(declared, page));
    ASSERT_EQ(list.size(), FaviconCandidates::maxDeclared); // less the long one, plus the site icon
    EXPECT_EQ(list[0], "https://site.test/first.png");
    EXPECT_EQ(list[1], "https://site.test" + longest);
    EXPECT_EQ(list[list.size() - 2], "https://site.test/31.png");
    EXPECT_EQ(list.back(), "https://site.test/favicon.ico");
}

TEST(FaviconCandidatesTest, PagesWithoutAHostGetNoSiteIcon)
{
    auto page = *Url::parse("file:///home/user/page.html");
    EXPECT_TRUE(FaviconCandidates::build({}, page).empty());
    EXPECT_TRUE(FaviconCandidates::build({}, *Url::parse("ftp://site.test/")).empty());
    auto ipv6 = *Url::parse("http://[::1]:9000/");
    EXPECT_EQ(texts(FaviconCandidates::build({}, ipv6)), (std::vector<std::string>{"http://[::1]:9000/favicon.ico"}));
}

TEST(FaviconCandidatesTest, AcceptsSuccessfulNonEmptyBodiesBelowTwoMillionBytes)
{
    EXPECT_TRUE(FaviconCandidates::acceptsResponse(200, 1));
    EXPECT_TRUE(FaviconCandidates::acceptsResponse(399, 1'999'999));
    EXPECT_FALSE(FaviconCandidates::acceptsResponse(200, 2'000'000));
    EXPECT_FALSE(FaviconCandidates::acceptsResponse(200, 0));
    EXPECT_FALSE(FaviconCandidates::acceptsResponse(404, 10));
    EXPECT_FALSE(FaviconCandidates::acceptsResponse(199, 10));
    EXPECT_FALSE(FaviconCandidates::acceptsResponse(400, 10));
}

} // namespace
} // namespace kovi
