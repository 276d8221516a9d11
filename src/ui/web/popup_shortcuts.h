#pragma once

#include <glib-object.h>
#include <glibmm/refptr.h>

#include <functional>

typedef struct _GtkWidget GtkWidget;

namespace Gtk {
class ShortcutController;
}

namespace kovi {

// The engine's popups over a page (its menu, a list's choices, a date's calendar) hold the
// keyboard while they are open, as any menu does, so the shortcuts of the page's window, Ctrl+Q
// among them, no longer reach it. Each popup shown over the view is given them too, as it is
// shown, whatever made it: the controller `make` builds (none when it builds none), once per
// popup. A popup refused before it was shown is never touched. Main thread only.
class PopupShortcuts {
public:
    using Make = std::function<Glib::RefPtr<Gtk::ShortcutController>()>;

    PopupShortcuts(GtkWidget* view, Make make);
    ~PopupShortcuts();
    PopupShortcuts(const PopupShortcuts&) = delete;
    PopupShortcuts& operator=(const PopupShortcuts&) = delete;

private:
    static gboolean onMapped(GSignalInvocationHint*, guint count, const GValue* values, gpointer) noexcept;
    void give(GtkWidget* popup);

    GWeakRef m_view;
    Make m_make;
};

} // namespace kovi
