#pragma once

typedef struct _GtkWindow GtkWindow;

namespace Gtk {
class Window;
}

namespace kovi {

// Takes down a message dialog that has been answered, at once: a response given without a
// click leaves the dialog open (a click closes it by itself), and an answered alert neither
// comes back later nor stays behind what it was about. Nothing happens when it is gone already.
void closeAnsweredDialog(GtkWindow* dialog);

// Shows a dialog above the window it is transient for. A parent not yet on screen (an alert
// raised while the window is being built) would be shown after the dialog and cover it, so the
// dialog then waits until the parent is shown. Nothing happens when the dialog is taken down
// meanwhile (answered, or gone with its parent).
void presentOverParent(GtkWindow* dialog);

// Closes the popups open over the windows (a menu, a list's choices, a page's calendar): on X11 a
// popup lies above every window of the desktop, so what comes over their window would come under
// them, out of sight with the keys.
void closePopups();
// From now on every window shown over another (a question, an alert, a sheet, a page's print
// dialog or file chooser) closes the popups first. Once, as the application starts up.
void closePopupsUnderEveryNewWindow();

// The browser's shortcuts do not reach a sheet (a modal window over the browser window): Close
// Tab's key asks the sheet to close, as it closes the panels over the page, and so does Escape
// that nothing in it took.
void closeOnSheetKeys(Gtk::Window& sheet);

} // namespace kovi
