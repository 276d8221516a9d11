#include "core/web/user_activation.h"

#include <gtest/gtest.h>

namespace kovi {
namespace {

bool allowed(UserActivation& activation, double now)
{
    return activation.takeDownload(now) == UserActivation::Download::allowed;
}

TEST(UserActivationTest, EachInputAllowsOneWindowAndOneDownloadForAFewSeconds)
{
    UserActivation activation;
    EXPECT_FALSE(activation.takeWindow(10)) << "no input yet";
    ASSERT_TRUE(allowed(activation, 10)) << "the page the user asked for may start one download";
    EXPECT_FALSE(allowed(activation, 10));

    activation.inputBegan(20);
    activation.inputEnded(20.1);
    EXPECT_TRUE(activation.takeWindow(20.2));
    EXPECT_FALSE(activation.takeWindow(20.2)) << "one click, one window";
    EXPECT_TRUE(allowed(activation, 20.3)) << "the same click may also start a download";
    EXPECT_FALSE(allowed(activation, 20.3));

    // Three quick clicks answered late: three windows, not more.
    for (double at : {30.0, 30.2, 30.4})
        activation.inputBegan(at);
    int opened = 0;
    while (activation.takeWindow(31))
        ++opened;
    EXPECT_EQ(opened, 3);

    // Clicks that asked for nothing do not pile up for a later one.
    for (double at = 40; at < 60; at += 0.5)
        activation.inputBegan(at);
    activation.inputBegan(70);
    EXPECT_TRUE(activation.takeWindow(70.5));
    EXPECT_FALSE(activation.takeWindow(70.5));
    activation.inputBegan(80);
    EXPECT_FALSE(activation.takeWindow(80 + UserActivation::inputLifetime + 0.1));

    // A press held long counts from its release.
    activation.inputBegan(90);
    activation.inputEnded(99);
    EXPECT_TRUE(activation.takeWindow(100));

    activation.downloadChosen(110);
    EXPECT_FALSE(activation.takeWindow(110)) << "a choice in the page's menu is no click on the page";
    EXPECT_TRUE(allowed(activation, 110));
    EXPECT_FALSE(allowed(activation, 110));
}

TEST(UserActivationTest, OnlyAPageTheUserBroughtUpMayStartADownloadByItself)
{
    UserActivation activation;
    ASSERT_TRUE(allowed(activation, 1));
    // The page goes on to another page, and reloads, by itself.
    activation.pageCommitted(2);
    activation.pageCommitted(30);
    EXPECT_FALSE(allowed(activation, 31));

    activation.pageRequested(); // typed, or reloaded by the user
    EXPECT_TRUE(allowed(activation, 40));
    EXPECT_FALSE(allowed(activation, 40));

    // A link clicked: the page it brings up may start one, and the click is not the new page's.
    activation.inputBegan(50);
    activation.pageCommitted(51);
    EXPECT_FALSE(activation.takeWindow(51));
    EXPECT_TRUE(allowed(activation, 52));

    // A page asking without end has its first refusals listed, whatever pages it goes on to.
    for (int i = 1; i < UserActivation::listedRefusals; ++i)
        ASSERT_EQ(activation.takeDownload(60), UserActivation::Download::refused);
    activation.pageCommitted(70);
    EXPECT_EQ(activation.takeDownload(70), UserActivation::Download::refused);
    EXPECT_EQ(activation.takeDownload(70), UserActivation::Download::refusedUnlisted);
    activation.pageRequested();
    EXPECT_EQ(activation.takeDownload(80), UserActivation::Download::allowed);
    EXPECT_EQ(activation.takeDownload(80), UserActivation::Download::refused);
}

} // namespace
} // namespace kovi
