#include "ui/web/popup_shortcuts.h"

#include <gtk/gtk.h>
#include <gtkmm/shortcutcontroller.h>

namespace kovi {

namespace {

constexpr const char* givenKey = "kovi-popup-shortcuts";

// A view's PopupShortcuts, on the view.
GQuark ownerKey()
{
    static const GQuark key = g_quark_from_static_string("kovi-popup-shortcuts-owner");
    return key;
}

} // namespace

PopupShortcuts::PopupShortcuts(GtkWidget* view, Make make) : m_make(std::move(make))
{
    g_weak_ref_init(&m_view, view);
    g_object_set_qdata(G_OBJECT(view), ownerKey(), this);
    // The engine makes some popups without a request of its own first (a date's calendar), and
    // they all are shown the same way: one hook on every widget's map, once per process.
    static const gulong hook =
        g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, &PopupShortcuts::onMapped, nullptr, nullptr);
    (void)hook;
}

PopupShortcuts::~PopupShortcuts()
{
    if (gpointer view = g_weak_ref_get(&m_view)) {
        if (g_object_get_qdata(G_OBJECT(view), ownerKey()) == this)
            g_object_set_qdata(G_OBJECT(view), ownerKey(), nullptr);
        g_object_unref(view);
    }
    g_weak_ref_clear(&m_view);
}

gboolean PopupShortcuts::onMapped(GSignalInvocationHint*, guint count, const GValue* values, gpointer) noexcept
{
    auto* shown = count ? static_cast<GtkWidget*>(g_value_get_object(&values[0])) : nullptr;
    if (GTK_IS_POPOVER(shown) && !g_object_get_data(G_OBJECT(shown), givenKey)) {
        // The nearest view below it that gives its popups keys (a popup of a popup is over it too).
        for (GtkWidget* below = gtk_widget_get_parent(shown); below; below = gtk_widget_get_parent(below)) {
            if (auto* owner = static_cast<PopupShortcuts*>(g_object_get_qdata(G_OBJECT(below), ownerKey()))) {
                owner->give(shown);
                break;
            }
        }
    }
    return TRUE; // kept for the next one
}

void PopupShortcuts::give(GtkWidget* popup)
{
    Glib::RefPtr<Gtk::ShortcutController> keys = m_make ? m_make() : nullptr;
    if (!keys)
        return;
    gtk_widget_add_controller(popup, GTK_EVENT_CONTROLLER(g_object_ref(keys->gobj())));
    g_object_set_data(G_OBJECT(popup), givenKey, GINT_TO_POINTER(1));
}

} // namespace kovi
