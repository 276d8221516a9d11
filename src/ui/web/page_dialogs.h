#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace kovi {

// A page's own dialogs (an alert, a confirm, a prompt, a navigation's leave question, which the
// engine draws inside the page's view; the print dialog and the file chooser, windows of their
// own). While an alert or the print dialog is up the page answers nothing else, so it is not
// taken for a hung page (PageLeaveQuery); the print dialog goes with its page's process, where it
// stayed alone on screen and kept the program from ending. The print dialog and the file chooser
// come only with their page in sight, as the others are seen, and are named for it: one the page
// asks for out of sight (where it came over the page the user was looking at and took their
// typing) waits until the user shows the page. A file chooser comes only from the user's input on
// its page. Once a dialog is answered, the keys were left with nothing, or with an empty text view
// the engine keeps inside the view: the page still showed its field focused, but what the user
// typed next went nowhere. The keys go back to the page then, unless the user has given them to
// something else meanwhile. Main thread only.
class PageDialogs {
public:
    // Made once for each view, before it loads anything; after PageLeaveQuery::watch, which takes
    // the questions a page asks for our own closes before any is shown.
    static void attach(WebKitWebView* view);
    // Whether the view's page waits on a dialog of its own.
    static bool isShowing(WebKitWebView* view);
    // The program ends: no page opens a dialog any more, and those up or waiting for their page
    // are cancelled, each print dialog as its own Cancel button does (the engine runs each in a
    // loop of its own, out of which the program cannot end).
    static void endAll();

private:
    PageDialogs() = delete;
};

} // namespace kovi
