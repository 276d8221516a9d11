#include "ui/design/dialogs.h"

#include "ui/design/toplevels.h"

#include <gtk/gtk.h>
#include <gtkmm/shortcutcontroller.h>
#include <gtkmm/window.h>

#include <algorithm>

namespace kovi {

namespace {

// A dialog waiting for its parent to be shown; the dialog is held weakly.
struct WaitingDialog {
    GWeakRef dialog;
    gulong handler = 0;
};

void forget(gpointer data, GClosure*)
{
    auto* waiting = static_cast<WaitingDialog*>(data);
    g_weak_ref_clear(&waiting->dialog);
    delete waiting;
}

// A dialog taken down is not shown again: destroyed, it has left the toolkit's list of windows
// (and, once dropped, its parent).
bool stillWanted(GtkWindow* dialog)
{
    if (!gtk_window_get_transient_for(dialog))
        return false;
    const auto windows = windowsNow();
    return std::ranges::any_of(windows, [dialog](const auto& window) { return window.get() == dialog; });
}

void presentWhenIdle(GtkWindow* dialog)
{
    // After the parent's own handlers, so that it is on screen (and stacked) first.
    g_idle_add_full(G_PRIORITY_DEFAULT,
                    +[](gpointer data) -> gboolean {
                        auto* window = GTK_WINDOW(data);
                        if (stillWanted(window))
                            gtk_window_present(window);
                        return G_SOURCE_REMOVE;
                    },
                    g_object_ref(dialog), g_object_unref);
}

void closePopupsWithin(GtkWidget* widget)
{
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child;) {
        GtkWidget* next = gtk_widget_get_next_sibling(child);
        // A popup is shown only while what it hangs from is: hidden branches hold none.
        if (gtk_widget_get_mapped(child)) {
            closePopupsWithin(child); // its own popups first (a menu's submenu)
            if (GTK_IS_POPOVER(child))
                gtk_popover_popdown(GTK_POPOVER(child));
        }
        child = next;
    }
}

} // namespace

void closePopups()
{
    for (const auto& window : windowsNow())
        closePopupsWithin(GTK_WIDGET(window.get()));
}

void closePopupsUnderEveryNewWindow()
{
    static const bool adopted = [] {
        adoptEveryWindow("kovi-popups-closed", [](GtkWindow* window) {
            g_signal_connect(window, "map", G_CALLBACK(+[](GtkWidget* shown, gpointer) {
                                 if (gtk_window_get_transient_for(GTK_WINDOW(shown)))
                                     closePopups();
                             }),
                             nullptr);
        });
        return true;
    }();
    (void)adopted;
}

void closeAnsweredDialog(GtkWindow* dialog)
{
    // Safe inside the dialog's own response: the emission holds it until the end.
    gtk_window_destroy(dialog);
}

void presentOverParent(GtkWindow* dialog)
{
    GtkWindow* parent = gtk_window_get_transient_for(dialog);
    if (!parent || gtk_widget_get_mapped(GTK_WIDGET(parent))) {
        gtk_window_present(dialog);
        return;
    }
    auto* waiting = new WaitingDialog;
    g_weak_ref_init(&waiting->dialog, dialog);
    waiting->handler = g_signal_connect_data(
        parent, "map", G_CALLBACK(+[](GtkWidget* shown, gpointer data) {
            auto* self = static_cast<WaitingDialog*>(data);
            auto* waitingDialog = static_cast<GtkWindow*>(g_weak_ref_get(&self->dialog));
            g_signal_handler_disconnect(shown, self->handler); // frees `self`
            if (!waitingDialog)
                return;
            if (stillWanted(waitingDialog))
                presentWhenIdle(waitingDialog);
            g_object_unref(waitingDialog);
        }),
        waiting, &forget, GConnectFlags(0));
}

void closeOnSheetKeys(Gtk::Window& sheet)
{
    auto keys = Gtk::ShortcutController::create();
    keys->add_shortcut(Gtk::Shortcut::create(
        Gtk::AlternativeTrigger::create(Gtk::KeyvalTrigger::create(GDK_KEY_w, Gdk::ModifierType::CONTROL_MASK),
                                        Gtk::KeyvalTrigger::create(GDK_KEY_Escape, Gdk::ModifierType{})),
        Gtk::NamedAction::create("window.close")));
    sheet.add_controller(keys);
}

} // namespace kovi
