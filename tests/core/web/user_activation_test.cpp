#include "core/web/user_activation.h"

#include <gtest/gtest.h>

namespace kovi {
namespace {

bool allowed(UserActivation& activation, double now)
{
    return activation.takeDownload(now) == UserActivation::Download::allowed;
}

// Regression: each input allowed a window and a download both.
TEST(UserActivationTest, EachInputAllowsOneWindowOrOneDownloadForAFewSeconds)
{
    UserActivation activation;
    activation.pageRequested();
    activation.pageCommitted(9);
    EXPECT_FALSE(activation.takeWindow(10)) << "no input yet";
    ASSERT_TRUE(allowed(activation, 10)) << "the page the user asked for may start one download";
    EXPECT_FALSE(allowed(activation, 10));

    activation.inputBegan(20);
    activation.inputEnded(20.1);
    EXPECT_TRUE(activation.takeWindow(20.2));
    EXPECT_FALSE(activation.takeWindow(20.2)) << "one click, one window";
    EXPECT_FALSE(allowed(activation, 20.3)) << "the click that opened a window saves no file";
    activation.inputBegan(21);
    EXPECT_TRUE(allowed(activation, 21.1));
    EXPECT_FALSE(activation.takeWindow(21.2)) << "the click that saved a file opens no window";

    // Three quick clicks answered late: three windows, not more.
    for (double at : {30.0, 30.2, 30.4})
        activation.inputBegan(at);
    int opened = 0;
    while (opened < 10 && activation.takeWindow(31))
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

    // A press into a field is the user going to type there, even with a click still unused
    // before it (a link to a file slow to answer): that one stays, and only that one.
    activation.inputBegan(110);
    activation.inputBegan(111);
    activation.pressFocusedField();
    activation.inputEnded(111.1);
    EXPECT_TRUE(allowed(activation, 112));
    EXPECT_FALSE(activation.takeWindow(112));
    activation.inputBegan(113);
    activation.inputEnded(113.1);
    activation.pressFocusedField(); // told after the button came up
    EXPECT_FALSE(activation.takeWindow(113.2));

    // Regression: each repeat of a held Space was a press, and a key counted wherever an earlier
    // report had put the page's focus. A key counts once, however long it is held (the page
    // tells of each repeat too), and only where the page says it reached a control.
    activation.keyPressed(130);
    for (double at = 130.1; at < 132; at += 0.05)
        activation.keyReached(true, at);
    EXPECT_TRUE(activation.takeWindow(132));
    EXPECT_FALSE(activation.takeWindow(132));
    activation.keyPressed(140);
    activation.keyPressed(140.2);
    activation.keyReached(false, 140.3); // typed into a field
    activation.keyReached(false, 140.4); // on nothing the page has focused
    activation.keyReached(true, 140.5);  // no key of the user's left to place
    EXPECT_FALSE(activation.takeWindow(140.6));
    activation.keyPressed(150);
    activation.keyReached(true, 150 + UserActivation::inputLifetime + 0.1);
    EXPECT_FALSE(activation.takeWindow(150 + UserActivation::inputLifetime + 0.2)) << "a key long gone is no input";
    // Space on a button, then a click into a field, told of in that order: the key stays.
    activation.keyPressed(160);
    activation.inputBegan(160.3);
    activation.keyReached(true, 160.4);
    activation.pressFocusedField();
    activation.inputEnded(160.5);
    EXPECT_TRUE(allowed(activation, 160.6));
    EXPECT_FALSE(activation.takeWindow(160.6));

    // Regression: a chord the user gave the page (an editor's Ctrl+S, pressed three times) was
    // taken for typing, and its saves refused. Each chord the page received is one input; its
    // repeats are not, nor one the page never received, nor Return or Space in its place.
    for (double at : {170.0, 170.2, 170.4})
        activation.chordPressed(at);
    for (double at = 170.1; at < 171; at += 0.1)
        activation.chordReached(at);
    for (int save = 0; save < 3; ++save)
        EXPECT_TRUE(allowed(activation, 171)) << "save " << save;
    EXPECT_FALSE(activation.takeWindow(171));
    activation.chordPressed(180); // kept by the engine
    activation.keyPressed(180.1);
    activation.keyReached(false, 180.2); // Space typed into a field
    EXPECT_FALSE(activation.takeWindow(180.3));
    activation.chordPressed(190);
    activation.chordReached(190 + UserActivation::inputLifetime + 0.1);
    EXPECT_FALSE(activation.takeWindow(190 + UserActivation::inputLifetime + 0.2)) << "a chord long gone is no input";
    activation.chordPressed(200);
    activation.pageCommitted(200.1);
    activation.chordReached(200.2);
    EXPECT_FALSE(activation.takeWindow(200.3)) << "the chord was given to the page that went";

    activation.downloadChosen(120);
    EXPECT_FALSE(activation.takeWindow(120)) << "a choice in the page's menu is no click on the page";
    EXPECT_TRUE(allowed(activation, 120));
    EXPECT_FALSE(allowed(activation, 120));
}

// Regression: one click let a page that downloads a file and reloads itself save a file at each
// reload, as long as each came within seconds of the click. The page the user asked for lost its
// download when it sent itself on at once, and a tab restored at start saved its file again.
TEST(UserActivationTest, OnlyAPageTheUserBroughtUpMayStartADownloadByItself)
{
    UserActivation activation;
    activation.pageCommitted(0.5); // a tab restored at start: not asked for in this run
    EXPECT_FALSE(allowed(activation, 0.6));
    activation.pageRequested();
    ASSERT_TRUE(allowed(activation, 1));
    // The page goes on to another page, and reloads, by itself.
    activation.pageCommitted(2);
    activation.pageCommitted(30);
    EXPECT_FALSE(allowed(activation, 31));

    activation.pageRequested(); // typed, or reloaded by the user
    activation.pageCommitted(40);
    activation.pageCommitted(40.2); // sent on by its script
    activation.pageCommitted(43);   // and by a refresh
    EXPECT_TRUE(allowed(activation, 43.5));
    EXPECT_FALSE(allowed(activation, 43.5));
    activation.pageCommitted(44);
    EXPECT_FALSE(allowed(activation, 44.5));

    // A click on a button: the page it brings up may start one download, and the click is not
    // the new page's. That page reloading itself at once, again and again, gets nothing more.
    activation.inputBegan(50);
    activation.inputEnded(50.1);
    activation.pageCommitted(50.5);
    activation.pageCommitted(50.55); // sent on at once
    EXPECT_FALSE(activation.takeWindow(50.6));
    EXPECT_TRUE(allowed(activation, 50.7));
    for (double at = 51; at < 54; at += 0.5) {
        activation.pageCommitted(at);
        EXPECT_FALSE(allowed(activation, at + 0.1)) << at;
    }
    // A click used by the page it was given to leads nowhere further.
    activation.inputBegan(60);
    EXPECT_TRUE(activation.takeWindow(60.1));
    activation.pageCommitted(60.2);
    EXPECT_FALSE(allowed(activation, 60.3));

    // An address typed that was a file: the page still shown gets nothing by going on.
    activation.pageRequested();
    EXPECT_TRUE(allowed(activation, 65));
    activation.pageCommitted(66);
    EXPECT_FALSE(allowed(activation, 66.5));

    // A page asking without end has its first refusals listed, whatever pages it goes on to.
    for (int i = 2; i < UserActivation::listedRefusals; ++i)
        ASSERT_EQ(activation.takeDownload(70), UserActivation::Download::refused);
    activation.pageCommitted(70);
    EXPECT_EQ(activation.takeDownload(70), UserActivation::Download::refused);
    EXPECT_EQ(activation.takeDownload(70), UserActivation::Download::refusedUnlisted);
    activation.pageRequested();
    EXPECT_EQ(activation.takeDownload(80), UserActivation::Download::allowed);
    EXPECT_EQ(activation.takeDownload(80), UserActivation::Download::refused);
}

} // namespace
} // namespace kovi
