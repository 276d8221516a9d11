#pragma once

#include <deque>
#include <optional>

namespace kovi {

// What a page may do on its own account, going by what the user did on its view. Each real input (a
// press of a button, a key that activates a control, a key chord such as Ctrl+S given to the page)
// lets the page open one window or start one download, taken within a few seconds of it, so one
// click that asks for thirty windows gets one; typing asks for nothing. Inputs belong to the page
// they were given to: a new page starts with none. The user's page may start one download by
// itself, the kind of page that says "your download will begin shortly": one the user asked for in
// this view (an address or reload), or one an input led to. That one download goes along with the
// pages the page sends the view on to by itself (a script's redirect, a refresh) until one of them
// uses it, and nothing renews it: a page that reloads itself, or one the view shows without the
// user asking (a tab restored at start that had shown its page), gets none. Times are seconds on a
// monotonic clock.
class UserActivation {
public:
    // A page answers its input after a round trip to its process, which a busy machine slows.
    static constexpr double inputLifetime = 5.0;
    // Refused downloads are listed for the user to see, this many until the user brings up a
    // page again: a page that asks without end cannot fill the list.
    static constexpr int listedRefusals = 50;

    enum class Download { allowed, refused, refusedUnlisted };

    // A button went down on the view.
    void inputBegan(double now);
    // A button came up: a long press is still the input the page answers.
    void inputEnded(double now);
    // The last press put the keys into a field of the page: the user goes there to type, which
    // asks the page for nothing.
    void pressFocusedField();
    // Return or Space went down on the view (not a held key repeating): an input when the page
    // tells that it reached a control there.
    void keyPressed(double now);
    // The page tells where the oldest key it has not told of went as it went down: to a control
    // that it activates (a link, a button), or elsewhere (a field, nothing), asking for nothing.
    void keyReached(bool control, double now);
    // A key went down on the view with Ctrl or Alt held (not a held key repeating): a command
    // given to the page, such as an editor's save, unlike typing. An input once the page tells
    // it received it: the program's own shortcuts never reach it.
    void chordPressed(double now);
    // The page received the oldest chord it has not told of.
    void chordReached(double now);
    // The user chose a download in the page's menu.
    void downloadChosen(double now);
    // The user asked for an address or a reload in this view.
    void pageRequested();
    // The view shows a new page.
    void pageCommitted(double now);

    // Whether the page may open a window now; takes the input that allows it.
    bool takeWindow(double now);
    // What becomes of a download the page starts now; takes what allows it.
    Download takeDownload(double now);

private:
    static bool take(std::deque<double>& inputs, double now);
    // The oldest key of `untold` still in time, which the page has just told of.
    static std::optional<double> takeOldest(std::deque<double>& untold, double now);
    // A key pressed then counts as an input.
    void counted(double pressed, double now);

    std::deque<double> m_inputs;          // each one window or one download, oldest first
    std::deque<double> m_keysUntold;      // keys the page has still to place, oldest first
    std::deque<double> m_chordsUntold;    // chords the page has still to tell of, oldest first
    std::deque<double> m_chosenDownloads; // each one download
    bool m_pressHeld = false;
    bool m_unpromptedDownload = false; // the user's page may start one download by itself
    int m_refusalsListed = 0;
};

} // namespace kovi
