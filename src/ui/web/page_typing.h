#pragma once

#include <sigc++/signal.h>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _GtkWidget GtkWidget;

namespace kovi {

// Whether a page has one of its fields focused (a text input, a text area, editable content), so
// that what opens by itself waits while the user types there as it does over the program's own
// fields. The page's frames report it through a script of a world of our own, which the page's
// scripts cannot post to; a page that moves on reports no field until it focuses one. Lives as
// long as its view, tied to it by attach(). Main thread only.
class PageTyping {
public:
    // Made once for each view, with the content manager it is built with, before it loads
    // anything.
    static void attach(WebKitWebView* view, WebKitUserContentManager* manager);
    // Whether `widget` is a page view whose page has a field focused.
    static bool fieldFocused(GtkWidget* widget);
    // Emitted when a page's field gains or loses the page's focus, whichever view it is in.
    static sigc::signal<void()>& changed();

private:
    PageTyping() = default;
    void set(bool focused);

    bool m_fieldFocused = false;
};

} // namespace kovi
