#include "ui/web/page_activation.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace kovi {

namespace {

constexpr const char* attachedKey = "kovi-page-activation";

double now()
{
    return static_cast<double>(g_get_monotonic_time()) / G_USEC_PER_SEC;
}

// Keys that follow a link or press a button when one has the page's focus.
bool activates(guint key)
{
    switch (key) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
        return true;
    default:
        return false;
    }
}

bool savesToDisk(WebKitContextMenuAction action)
{
    return action == WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK
        || action == WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK
        || action == WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK
        || action == WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK;
}

// A key pressed with Ctrl or Alt held: a command to the page (its save, its own shortcuts), not
// typing. AltGr, which types on many keyboards, is neither.
bool isChord(GdkEvent* event)
{
    return (gdk_event_get_modifier_state(event) & (GDK_CONTROL_MASK | GDK_ALT_MASK)) != 0
           && !gdk_key_event_is_modifier(event);
}

} // namespace

void PageActivation::attach(WebKitWebView* view)
{
    auto* activation = new PageActivation;
    // Freed as the view is finalized, after its controllers and signal handlers have gone.
    g_object_set_data_full(G_OBJECT(view), attachedKey, activation,
                           [](gpointer data) { delete static_cast<PageActivation*>(data); });
    // Before the page's own handling of the input, whatever that makes of it.
    GtkEventController* input = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(input, GTK_PHASE_CAPTURE);
    g_signal_connect(input, "event", G_CALLBACK(&PageActivation::onInput), activation);
    gtk_widget_add_controller(GTK_WIDGET(view), input);
    // A key let go while the keys are elsewhere is never seen coming up here.
    GtkEventController* focus = gtk_event_controller_focus_new();
    g_signal_connect(focus, "leave", G_CALLBACK(&PageActivation::onFocusLeft), activation);
    gtk_widget_add_controller(GTK_WIDGET(view), focus);
    // After: a menu refused by an earlier handler is never shown.
    g_signal_connect_after(view, "context-menu", G_CALLBACK(&PageActivation::onContextMenu), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(&PageActivation::onLoadChanged), activation);
}

PageActivation* PageActivation::of(WebKitWebView* view)
{
    return view ? static_cast<PageActivation*>(g_object_get_data(G_OBJECT(view), attachedKey)) : nullptr;
}

bool PageActivation::allowsNewWindow(WebKitWebView* view)
{
    PageActivation* activation = of(view);
    return activation && activation->m_activation.takeWindow(now());
}

bool PageActivation::allowsFileChooser(WebKitWebView* view)
{
    // The same licence as a window's: a page asks for one in the handler of the click.
    return allowsNewWindow(view);
}

UserActivation::Download PageActivation::downloadStarted(WebKitWebView* view)
{
    PageActivation* activation = of(view);
    return activation ? activation->m_activation.takeDownload(now()) : UserActivation::Download::allowed;
}

void PageActivation::pageRequested(WebKitWebView* view)
{
    if (PageActivation* activation = of(view))
        activation->m_activation.pageRequested();
}

void PageActivation::pressFocusedField(WebKitWebView* view)
{
    if (PageActivation* activation = of(view))
        activation->m_activation.pressFocusedField();
}

void PageActivation::keyReached(WebKitWebView* view, bool control)
{
    if (PageActivation* activation = of(view))
        activation->m_activation.keyReached(control, now());
}

void PageActivation::chordReached(WebKitWebView* view)
{
    if (PageActivation* activation = of(view))
        activation->m_activation.chordReached(now());
}

gboolean PageActivation::onInput(GtkEventControllerLegacy*, GdkEvent* event, gpointer self) noexcept
{
    auto* activation = static_cast<PageActivation*>(self);
    switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
    case GDK_TOUCH_BEGIN:
        activation->m_activation.inputBegan(now());
        break;
    case GDK_BUTTON_RELEASE:
    case GDK_TOUCH_END:
        activation->m_activation.inputEnded(now());
        break;
    case GDK_KEY_PRESS:
        // A held key repeats its press, with no release between: one input however long. The
        // toolkit does not tell a repeat from a press.
        if (!activation->m_keysDown.insert(gdk_key_event_get_keycode(event)).second)
            break;
        // The program's own shortcuts were taken on the way here; a chord that goes on is the
        // user's once the page tells it received it.
        if (isChord(event))
            activation->m_activation.chordPressed(now());
        // Typed into a field, or pressed where they activate nothing, they ask the page for
        // nothing, whatever its scripts make of them: the page tells where they went.
        else if (activates(gdk_key_event_get_keyval(event)))
            activation->m_activation.keyPressed(now());
        break;
    case GDK_KEY_RELEASE:
        activation->m_keysDown.erase(gdk_key_event_get_keycode(event));
        break;
    default:
        break;
    }
    return FALSE; // the page gets it
}

void PageActivation::onFocusLeft(GtkEventControllerFocus*, gpointer self) noexcept
{
    static_cast<PageActivation*>(self)->m_keysDown.clear();
}

gboolean PageActivation::onContextMenu(WebKitWebView* view, WebKitContextMenu* menu, WebKitHitTestResult*,
                                       gpointer) noexcept
{
    // The menu is a window of its own: the click on its item never reaches the view.
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
        auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
        GAction* action = webkit_context_menu_item_get_gaction(entry);
        if (G_IS_SIMPLE_ACTION(action) && savesToDisk(webkit_context_menu_item_get_stock_action(entry)))
            g_signal_connect_object(action, "activate", G_CALLBACK(&PageActivation::onDownloadChosen), view,
                                    G_CONNECT_DEFAULT);
    }
    return FALSE;
}

void PageActivation::onDownloadChosen(GSimpleAction*, GVariant*, gpointer view) noexcept
{
    if (PageActivation* activation = of(WEBKIT_WEB_VIEW(view)))
        activation->m_activation.downloadChosen(now());
}

void PageActivation::onLoadChanged(WebKitWebView*, int event, gpointer self) noexcept
{
    if (event == WEBKIT_LOAD_COMMITTED)
        static_cast<PageActivation*>(self)->m_activation.pageCommitted(now());
}

} // namespace kovi
