#pragma once

#include <sigc++/signal.h>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _GtkWidget GtkWidget;

namespace kovi {

// What has the keys in a page: one of its fields (a text input, a text area, editable content),
// so that what opens by itself waits while the user types there as it does over the program's
// own fields; and, for each Return and Space the page receives, whether it went to a control
// that those keys activate (a link, a button, a checkbox), so that they ask the page for something
// only there, and each key chord with Ctrl or Alt it receives, a command to the page wherever
// it goes (PageActivation). The page's frames report it through a script of a world of our
// own, which the page's scripts cannot post to, from the events the engine raised only (an event
// a script dispatches claims nothing), as the focus moves and again at each key as it goes down.
// A script may still focus a field itself, so what is reported here holds nothing back without
// the user's keys (TypingHold). A page that moves on reports nothing focused until it focuses
// something. Lives as long as its view, tied to it by attach(). Main thread only.
class PageTyping {
public:
    // Made once for each view, with the content manager it is built with, before it loads
    // anything; after PageActivation::attach, which it tells of presses into a field and of keys.
    static void attach(WebKitWebView* view, WebKitUserContentManager* manager);
    // Whether `widget` is a page view whose page has a field focused.
    static bool fieldFocused(GtkWidget* widget);
    // Emitted when a page's field gains or loses the page's focus, whichever view it is in.
    static sigc::signal<void()>& changed();

private:
    PageTyping() = default;
    void setFieldFocused(bool focused);

    bool m_fieldFocused = false;
};

} // namespace kovi
