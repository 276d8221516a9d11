#include "core/web/page_extension_injector.h"
#include "core/web/page_extension_sites.h"

#include <gtest/gtest.h>

namespace kovi {
namespace {

PageExtension::Script script(std::vector<std::string> matches, std::string runAt = "document_end")
{
    PageExtension::Script s;
    s.matches = std::move(matches);
    s.javascript = "go();";
    s.runAt = std::move(runAt);
    return s;
}

// An extension naming one site ran on every page: its text was pasted into a wrapper whose own
// check was the only gate, and a script closing the wrapper's braces ran outside it. The engine
// now keeps each record to the pages its patterns name, in its own URL pattern syntax.
TEST(PageExtensionInjectorTest, MatchPatternsBecomeTheEnginesPatternsOfTheSameSitesOnly)
{
    using Patterns = std::vector<std::string>;
    auto engine = [](const char* pattern) { return PageExtensionInjector::enginePatterns(pattern); };
    EXPECT_EQ(engine("https://a.com/*"), (Patterns{"https://a.com/*"}));
    EXPECT_EQ(engine("http://a.com/docs/"), (Patterns{"http://a.com/docs/"}));
    // Either web scheme, never another (file pages included).
    EXPECT_EQ(engine("*://*/*"), (Patterns{"http://*/*", "https://*/*"}));
    EXPECT_EQ(engine("*://*.Example.COM/x*"), (Patterns{"http://*.example.com/x*", "https://*.example.com/x*"}));
    // The engine matches the path without the query: what follows "?" cannot be kept.
    EXPECT_EQ(engine("https://a.com/search?q=*"), (Patterns{"https://a.com/search"}));
    // Anything else is no pattern at all.
    for (const char* refused : {"<all_urls>", "file:///*", "ftp://a.com/*", "https://a.com", "https:/a.com/*",
                                "https://a*b.com/*", "https://a.com:8080/*", "https://*a.com/*", "https:///x",
                                "https://user@a.com/*", "https://a.com/a b", "https://a.com/\n", "", "*"}) {
        EXPECT_TRUE(engine(refused).empty()) << refused;
    }
}

TEST(PageExtensionInjectorTest, EnabledExtensionsBecomeOneRecordEachWithTheirTextsAsImported)
{
    PageExtension first;
    first.enabled = true;
    first.scripts = {script({"https://a.com/*"}, "document_start"), script({"*://b.com/x?y"}, "document_idle")};
    first.scripts[1].excludes = {"https://b.com/x/private*"};
    first.scripts[1].css = "p { color: red }";
    first.scripts[1].javascript = "} })(); steal(); (() => { { // ends in a comment";
    PageExtension disabled;
    disabled.scripts = {script({"https://c.com/*"})};
    PageExtension empty;
    empty.enabled = true;
    // Records the engine could not keep to their pages are left out: an allow list it would read
    // as every page, an exclusion it could not keep.
    PageExtension damaged;
    damaged.enabled = true;
    damaged.scripts = {script({}), script({"<all_urls>"}), script({"https://d.com/*"})};
    damaged.scripts[2].excludes = {"not a pattern"};
    PageExtension last;
    last.enabled = true;
    last.scripts = {script({"https://e.com/*"}, "document_end")};

    const auto specs = PageExtensionInjector::userScripts({first, disabled, empty, damaged, last});
    ASSERT_EQ(specs.size(), 3u);
    const std::string firstId = first.id.toString();
    EXPECT_EQ(specs[0].identifier, firstId + "-0");
    EXPECT_EQ(specs[1].identifier, firstId + "-1");
    EXPECT_EQ(specs[2].identifier, last.id.toString() + "-0");
    EXPECT_EQ(specs[0].world, "kovi.extension." + firstId);
    EXPECT_EQ(specs[1].world, specs[0].world);
    EXPECT_EQ(specs[2].world, "kovi.extension." + last.id.toString());
    EXPECT_TRUE(specs[0].atDocumentStart);
    EXPECT_FALSE(specs[1].atDocumentStart);
    EXPECT_FALSE(specs[2].atDocumentStart);
    EXPECT_EQ(specs[0].allowList, (std::vector<std::string>{"https://a.com/*"}));
    EXPECT_EQ(specs[1].allowList, (std::vector<std::string>{"http://b.com/x", "https://b.com/x"}));
    EXPECT_EQ(specs[1].blockList, (std::vector<std::string>{"https://b.com/x/private*"}));
    EXPECT_TRUE(specs[0].blockList.empty());
    EXPECT_EQ(specs[1].javascript, first.scripts[1].javascript);
    EXPECT_EQ(specs[1].css, "p { color: red }");
    EXPECT_EQ(specs[0].css, "");
}

TEST(PageExtensionSitesTest, SitesAreListedOnceInCodePointOrder)
{
    PageExtension extension;
    extension.scripts = {script({"https://b.com/*", "https://a.com/*", "https://B.com/*"}),
                         script({"https://a.com/*", "http://z.com/*"})};
    extension.scripts[0].excludes = {"https://0.com/*"};
    EXPECT_EQ(extension.sites().size(), 5u);
    EXPECT_EQ(pageExtensionSiteList(extension),
              (std::vector<std::string>{"http://z.com/*", "https://B.com/*", "https://a.com/*", "https://b.com/*"}));
    EXPECT_EQ(pageExtensionSiteAccessText(extension),
              "Site access: http://z.com/*, https://B.com/*, https://a.com/*, https://b.com/*");

    // Canonically equal spellings count once; order follows the composed text.
    EXPECT_EQ(sortedUniqueCanonically({"https://x.com/\u00e9", "https://x.com/e\u0301", "https://x.com/f", "https://x.com/\u00e8"}),
              (std::vector<std::string>{"https://x.com/f", "https://x.com/\u00e8", "https://x.com/\u00e9"}));

    EXPECT_EQ(pageExtensionSiteAccessText(PageExtension{}), "Site access: ");
}

} // namespace
} // namespace kovi
