#include "ui/design/toplevels.h"

#include <gtk/gtk.h>

namespace kovi {

namespace {

struct Adoption {
    const char* tag;
    void (*adopt)(GtkWindow*);
};

void adoptAdded(GListModel* windows, guint position, guint, guint added, gpointer data)
{
    const auto* adoption = static_cast<const Adoption*>(data);
    for (guint i = position; i < position + added; ++i) {
        auto* window = static_cast<GtkWindow*>(g_list_model_get_item(windows, i));
        if (!g_object_get_data(G_OBJECT(window), adoption->tag)) {
            g_object_set_data(G_OBJECT(window), adoption->tag, GINT_TO_POINTER(1));
            adoption->adopt(window);
        }
        g_object_unref(window);
    }
}

// The application windows join; held weakly.
GtkApplication* joined = nullptr;

void joinAsShown(GtkWidget* window, gpointer)
{
    if (joined && !gtk_window_get_application(GTK_WINDOW(window)))
        gtk_window_set_application(GTK_WINDOW(window), joined);
}

void releaseSurface(GtkWidget* window, gpointer)
{
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (!surface)
        return;
    // The window is out of sight by now; hiding its surface again drops the queued computation.
    gdk_surface_hide(surface);
    static const guint computeSize = g_signal_lookup("compute-size", GDK_TYPE_TOPLEVEL);
    g_signal_handlers_disconnect_matched(surface, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                         computeSize, 0, nullptr, nullptr, window);
}

} // namespace

std::vector<GObjectPtr<GtkWindow>> windowsNow()
{
    std::vector<GObjectPtr<GtkWindow>> held;
    GListModel* windows = gtk_window_get_toplevels();
    for (guint at = 0, count = g_list_model_get_n_items(windows); at < count; ++at)
        held.push_back(GObjectPtr<GtkWindow>::adopt(static_cast<GtkWindow*>(g_list_model_get_item(windows, at))));
    return held;
}

void adoptEveryWindow(const char* tag, void (*adopt)(GtkWindow*))
{
    // Lives as long as the list of windows, which is the process's.
    auto* adoption = new Adoption{tag, adopt};
    GListModel* windows = gtk_window_get_toplevels();
    g_signal_connect(windows, "items-changed", G_CALLBACK(adoptAdded), adoption);
    adoptAdded(windows, 0, 0, g_list_model_get_n_items(windows), adoption);
}

void joinEveryWindowTo(GtkApplication* running)
{
    g_set_weak_pointer(&joined, running);
    static const bool adopted = [] {
        adoptEveryWindow("kovi-joined", [](GtkWindow* window) {
            // Not while it is being made: the application's wrapper would wrap a window of the
            // program's own a second time before its own wrapper is done. Keys reach it once shown.
            g_signal_connect(window, "show", G_CALLBACK(joinAsShown), nullptr);
        });
        return true;
    }();
    (void)adopted;
}

void releaseSurfacesWithTheirWindows()
{
    static const bool adopted = [] {
        adoptEveryWindow("kovi-surface-released", [](GtkWindow* window) {
            // Runs before the toolkit's own unrealize, while the window still has its surface.
            g_signal_connect(window, "unrealize", G_CALLBACK(releaseSurface), nullptr);
        });
        return true;
    }();
    (void)adopted;
}

} // namespace kovi
