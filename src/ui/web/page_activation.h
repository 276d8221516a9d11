#pragma once

#include "core/web/user_activation.h"

#include <glib.h>

#include <unordered_set>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitHitTestResult WebKitHitTestResult;
typedef struct _GtkEventControllerLegacy GtkEventControllerLegacy;
typedef struct _GtkEventControllerFocus GtkEventControllerFocus;
typedef struct _GdkEvent GdkEvent;
typedef struct _GSimpleAction GSimpleAction;
typedef struct _GVariant GVariant;

namespace kovi {

// The user's input on one page view, as the page's licence to open windows and start downloads
// (see UserActivation). The engine marks the window requests a page makes in a click's handler,
// but not which click they answer, and its downloads not at all; and it takes a key typed into a
// field, and each repeat of a held key, for the user's gesture. So the view counts itself the real
// presses it receives, Return and Space once each however long they are held and only where the
// page tells they reached a control as they went down (never typing in a field), the key chords
// with Ctrl or Alt the page tells it received (an editor's Ctrl+S), and the downloads chosen in
// its page menu. Lives as long as its view, tied to it by attach(). Main
// thread only.
class PageActivation {
public:
    // Made once for each view, before it loads anything.
    static void attach(WebKitWebView* view);

    // Whether the view's page may open a window now; takes the input that allows it.
    static bool allowsNewWindow(WebKitWebView* view);
    // Whether the view's page may open a file chooser now: as a window, on the user's input.
    static bool allowsFileChooser(WebKitWebView* view);
    // What becomes of a download the view's page started; takes what allows it. One started by
    // no page (no view) is the program's own.
    static UserActivation::Download downloadStarted(WebKitWebView* view);
    // The user asked for an address or a reload in the view.
    static void pageRequested(WebKitWebView* view);
    // The last press on the view went into a field of its page (PageTyping tells).
    static void pressFocusedField(WebKitWebView* view);
    // Return or Space reached the view's page, on a control it activates or elsewhere, as the
    // page saw it when the key went down (PageTyping tells, of each one the page receives).
    static void keyReached(WebKitWebView* view, bool control);
    // A key chord with Ctrl or Alt reached the view's page (PageTyping tells, of each one the
    // page receives).
    static void chordReached(WebKitWebView* view);

private:
    PageActivation() = default;
    static PageActivation* of(WebKitWebView* view);

    static gboolean onInput(GtkEventControllerLegacy* input, GdkEvent* event, gpointer self) noexcept;
    static void onFocusLeft(GtkEventControllerFocus*, gpointer self) noexcept;
    static gboolean onContextMenu(WebKitWebView* view, WebKitContextMenu* menu, WebKitHitTestResult*,
                                  gpointer) noexcept;
    static void onDownloadChosen(GSimpleAction*, GVariant*, gpointer view) noexcept;
    static void onLoadChanged(WebKitWebView*, int event, gpointer self) noexcept;

    UserActivation m_activation;
    std::unordered_set<guint> m_keysDown; // keycodes pressed on the view and not released there
};

} // namespace kovi
