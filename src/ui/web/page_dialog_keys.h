#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace kovi {

// A page's own dialog (an alert, a confirm, a prompt, a navigation's leave question) is drawn by
// the engine inside the page's view and has the keys while it is up. Once it is answered the
// engine takes it away, and the window is left with nothing holding the keys: the page still
// shows its field focused, but what the user types next goes nowhere. The keys go back to the
// page then, unless the user has given them to something else meanwhile. Main thread only.
class PageDialogKeys {
public:
    // Made once for each view, before it loads anything.
    static void attach(WebKitWebView* view);

private:
    PageDialogKeys() = delete;
};

} // namespace kovi
