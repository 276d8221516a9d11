#include "core/settings/update_manager.h"

#include "core/settings/preferences.h"
#include "core/support/date.h"
#include "core/support/defaults.h"
#include "core/support/http_session.h"
#include "support/loopback_server.h"
#include "support/main_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovi {
namespace {

using test::LoopbackServer;
using test::runUntil;

const UpdateAlert kUnreachable{"Update Check Failed", "Couldn't reach the update server.", {"OK"}};
const UpdateAlert kInvalid{"Update Check Failed", "The update feed is invalid.", {"OK"}};
const UpdateAlert kUpToDate{"You're Up to Date", "Kovi is already on the latest version.", {"OK"}};

UpdateAlert available(const std::string& version)
{
    return {"Update Available", "Kovi " + version + " is available. Would you like to download it now?",
            {"Download", "Later"}};
}

class RecordingPresenter : public UpdateAlertPresenter {
public:
    void present(const UpdateAlert& alert, std::function<void(std::size_t)> chosen) override
    {
        alerts.push_back(alert);
        answers.push_back(std::move(chosen));
    }
    std::vector<UpdateAlert> alerts;
    std::vector<std::function<void(std::size_t)>> answers;
};

std::string feed(const std::string& version, const std::string& build, const std::string& url)
{
    return R"({"version":")" + version + R"(","build":")" + build + R"(","url":")" + url + R"("})";
}

class UpdateManagerTest : public ::testing::Test {
protected:
    UpdateManagerTest() { m_manager = makeManager(); }

    std::unique_ptr<UpdateManager> makeManager(double timeoutSeconds = 5)
    {
        UpdateManager::Options options;
        options.feedUrl = m_server.url("/updates/latest.json");
        options.currentVersion = "2.0";
        options.currentBuild = "12";
        options.timeoutSeconds = timeoutSeconds;
        options.maxFeedBytes = 64 * 1024;
        return std::make_unique<UpdateManager>(
            m_preferences, m_http, m_presenter, [this](const Url& url) { m_opened.push_back(url.string()); }, options);
    }

    void serve(LoopbackServer::Reply reply) { m_server.on("/updates/latest.json", std::move(reply)); }
    void serveFeed(const std::string& body) { serve({200, body, "application/json"}); }

    // Runs a check and waits until its request has been answered and handled.
    void check(bool userInitiated)
    {
        m_manager->checkForUpdates(userInitiated);
        ASSERT_TRUE(runUntil([&] { return m_manager->checksInFlight() == 0; }, 10));
    }

    std::optional<Date> lastCheck() const { return m_defaults.dateValue("lastUpdateCheckDate"); }

    ManualClock m_clock{Date(725760000.0)};
    Clock::Override m_override{m_clock};
    LoopbackServer m_server;
    HttpSession m_http;
    Defaults m_defaults;
    Preferences m_preferences{m_defaults};
    RecordingPresenter m_presenter;
    std::vector<std::string> m_opened;
    std::unique_ptr<UpdateManager> m_manager;
};

TEST_F(UpdateManagerTest, StartupCheckRunsAtMostOnceADay)
{
    serveFeed(feed("2.0", "12", "https://kovi.example/download"));

    m_manager->startupCheck();
    ASSERT_TRUE(runUntil([&] { return m_manager->checksInFlight() == 0; }));
    EXPECT_EQ(m_server.requests().size(), 1u) << "no date stored: due";
    EXPECT_EQ(lastCheck(), Date(725760000.0));

    m_clock.advance(23 * 3600);
    m_manager->startupCheck();
    EXPECT_EQ(m_manager->checksInFlight(), 0u);

    m_clock.advance(3600);
    m_manager->startupCheck();
    ASSERT_TRUE(runUntil([&] { return m_manager->checksInFlight() == 0; }));
    EXPECT_EQ(m_server.requests().size(), 2u) << "exactly a day later: due";
    EXPECT_TRUE(m_presenter.alerts.empty()) << "same version, nobody asked";
    EXPECT_EQ(m_server.requests()[0].method, "GET");
}

TEST_F(UpdateManagerTest, StartupCheckTreatsADateInTheFutureOrOfAnotherTypeAsDue)
{
    serveFeed(feed("2.0", "12", "https://kovi.example/"));
    // Regression: a clock that had run ahead left a future date that silenced the check for good.
    m_defaults.setDate("lastUpdateCheckDate", m_clock.now().adding(3600));
    m_manager->startupCheck();
    EXPECT_EQ(m_manager->checksInFlight(), 1u);
    ASSERT_TRUE(runUntil([&] { return m_manager->checksInFlight() == 0; }));
    EXPECT_EQ(lastCheck(), m_clock.now());

    m_defaults.setString("lastUpdateCheckDate", "yesterday");
    m_manager->startupCheck();
    EXPECT_EQ(m_manager->checksInFlight(), 1u);
}

TEST_F(UpdateManagerTest, SilentChecksFailWithoutATraceAndStoreNoDate)
{
    for (LoopbackServer::Reply reply : {LoopbackServer::Reply{404, "gone"}, LoopbackServer::Reply{500, "oops"},
                                        LoopbackServer::Reply{200, "<html>hello</html>", "text/html"},
                                        LoopbackServer::Reply{200, feed("3.0", "1", "http://kovi.example/")}}) {
        serve(reply);
        check(false);
    }
    EXPECT_EQ(m_server.requests().size(), 4u);
    EXPECT_TRUE(m_presenter.alerts.empty());
    EXPECT_FALSE(lastCheck());
}

TEST_F(UpdateManagerTest, NewerReleaseIsOfferedEvenUnaskedAndDownloadOpensItsPage)
{
    serveFeed(feed("2.1", "1", "https://kovi.example/releases/2.1"));
    check(false);
    ASSERT_EQ(m_presenter.alerts.size(), 1u);
    EXPECT_EQ(m_presenter.alerts[0], available("2.1"));
    EXPECT_EQ(lastCheck(), m_clock.now());

    m_presenter.answers[0](1);
    EXPECT_TRUE(m_opened.empty()) << "Later does nothing";
    m_presenter.answers[0](0);
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://kovi.example/releases/2.1"});

    // The answer may come after the manager is gone.
    check(true);
    m_manager.reset();
    m_presenter.answers[1](0);
    EXPECT_EQ(m_opened.size(), 2u);
}

TEST_F(UpdateManagerTest, AskedChecksAlwaysAnswer)
{
    struct Case {
        LoopbackServer::Reply reply;
        UpdateAlert expected;
    };
    const std::string ok = "https://kovi.example/d";
    const Case cases[] = {
        {{404, "Not here"}, kUnreachable},
        {{500, feed("9.0", "1", ok)}, kUnreachable},
        {{200, "<html><body>Welcome</body></html>", "text/html"}, kInvalid},
        {{200, ""}, kInvalid},
        {{200, "[]"}, kInvalid},
        {{200, R"({"version":"9.0","url":"https://kovi.example/"})"}, kInvalid},
        {{200, R"({"version":9,"build":"1","url":"https://kovi.example/"})"}, kInvalid},
        {{200, feed("   ", "1", ok)}, kInvalid},
        {{200, feed("9.0", "\\n\\t", ok)}, kInvalid},
        {{200, feed("9.0", "1", "http://kovi.example/d")}, kInvalid},
        {{200, feed("9.0", "1", "ftp://kovi.example/d")}, kInvalid},
        {{200, feed("9.0", "1", "https:///no-host")}, kInvalid},
        {{200, feed("9.0", "1", "https://user@kovi.example/d")}, kInvalid},
        {{200, feed("9.0", "1", "https://user:secret@kovi.example/d")}, kInvalid},
        {{200, feed("9.0", "1", "not a url")}, kInvalid},
        {{200, feed("2.0", "12", ok)}, kUpToDate},
        {{200, feed("2.0", "9", ok)}, kUpToDate},
        {{200, feed("1.9.9", "99", ok)}, kUpToDate},
        {{200, feed("2.0", "13", ok)}, available("2.0")},
        {{200, feed("2.0.1", "1", "HTTPS://KOVI.EXAMPLE/D")}, available("2.0.1")},
        {{200, R"({"version":"10.0","build":"1","url":"https:\/\/kovi.example\/d","notes":{"x":[1,2]}})"},
         available("10.0")},
    };
    for (const Case& c : cases) {
        serve(c.reply);
        m_presenter.alerts.clear();
        check(true);
        ASSERT_EQ(m_presenter.alerts.size(), 1u) << c.reply.body;
        EXPECT_EQ(m_presenter.alerts[0], c.expected) << c.reply.status << " " << c.reply.body;
    }
}

TEST_F(UpdateManagerTest, VersionIsComparedAndShownAsReceivedAfterTheBlankTest)
{
    serveFeed(feed(" 2.5 ", "1", "https://kovi.example/"));
    check(true);
    ASSERT_EQ(m_presenter.alerts.size(), 1u);
    // A leading blank orders before any digit, so this is not newer than 2.0.
    EXPECT_EQ(m_presenter.alerts[0], kUpToDate);
    EXPECT_EQ(lastCheck(), m_clock.now());

    serveFeed(feed("2.5 beta", "1", "https://kovi.example/"));
    check(true);
    EXPECT_EQ(m_presenter.alerts.back(), available("2.5 beta"));
}

TEST_F(UpdateManagerTest, HugeAndSlowFeedsEndTheCheckWithoutBlocking)
{
    serveFeed(feed("9.0", std::string(200 * 1024, '1'), "https://kovi.example/"));
    check(true);
    ASSERT_EQ(m_presenter.alerts.size(), 1u);
    EXPECT_EQ(m_presenter.alerts[0], kInvalid);

    m_manager = makeManager(0.5);
    LoopbackServer::Reply stall;
    stall.neverAnswer = true;
    serve(stall);
    auto started = std::chrono::steady_clock::now();
    m_manager->checkForUpdates(true);
    auto returned = std::chrono::steady_clock::now();
    EXPECT_LT(returned - started, std::chrono::milliseconds(100)) << "the check returns at once";
    EXPECT_EQ(m_presenter.alerts.size(), 1u);
    ASSERT_TRUE(runUntil([&] { return m_presenter.alerts.size() == 2; }, 10));
    EXPECT_EQ(m_presenter.alerts[1], kUnreachable);
    EXPECT_FALSE(lastCheck());
}

TEST_F(UpdateManagerTest, UnreachableServerAndDestroyedManager)
{
    std::string deadUrl;
    {
        LoopbackServer gone;
        deadUrl = gone.url("/updates/latest.json");
    }
    UpdateManager::Options options;
    options.feedUrl = deadUrl;
    options.currentVersion = "1";
    options.currentBuild = "1";
    UpdateManager manager(m_preferences, m_http, m_presenter, nullptr, options);
    manager.checkForUpdates(true);
    ASSERT_TRUE(runUntil([&] { return !m_presenter.alerts.empty(); }, 10));
    EXPECT_EQ(m_presenter.alerts[0], kUnreachable);

    // A manager destroyed mid-check never calls back.
    LoopbackServer::Reply stall;
    stall.neverAnswer = true;
    serve(stall);
    m_manager->checkForUpdates(true);
    ASSERT_TRUE(runUntil([&] { return m_server.requests().size() == 1; }, 10));
    m_manager.reset();
    test::drainMainLoop();
    EXPECT_EQ(m_presenter.alerts.size(), 1u);
}

TEST(UpdateVersionComparison, DigitRunsCompareByValue)
{
    EXPECT_TRUE(UpdateManager::isNewer("1.10", "1", "1.9", "1"));
    EXPECT_FALSE(UpdateManager::isNewer("1.9", "1", "1.10", "1"));
    EXPECT_TRUE(UpdateManager::isNewer("2.0", "12", "2.0", "9"));
    EXPECT_FALSE(UpdateManager::isNewer("2.0", "9", "2.0", "12"));
    EXPECT_FALSE(UpdateManager::isNewer("2.0", "12", "2.0", "12"));
    EXPECT_TRUE(UpdateManager::isNewer("0.1", "0", "0", "0"));
    EXPECT_TRUE(UpdateManager::isNewer("2.0.1", "1", "2.0", "99"));
    EXPECT_FALSE(UpdateManager::isNewer("2.0", "99", "2.0.1", "1"));
    EXPECT_TRUE(UpdateManager::isNewer("99999999999999999999999", "1", "9999999999999999999999", "1"))
        << "no overflow on long digit runs";
    EXPECT_EQ(UpdateManager::compareNumeric("1.02", "1.2"), 0);
    EXPECT_EQ(UpdateManager::compareNumeric("B", "a"), -1) << "case-sensitive";
    EXPECT_EQ(UpdateManager::compareNumeric("", ""), 0);
    EXPECT_EQ(UpdateManager::compareNumeric("1.0b", "1.0"), 1);
}

} // namespace
} // namespace kovi
