#pragma once

namespace Gtk {
class Window;
}

namespace kovi {

// A key held down on one of the window's buttons presses it once, as on a page's own button: the
// toolkit presses a focused button again at each repeat of Return or Space, so a held Return on
// a Reload button reloaded the page several times a second. Their repeats do nothing while a
// button has the keys; in a field or a page they go on as typed. Main thread only.
void pressButtonsOncePerHeldKey(Gtk::Window& window);

} // namespace kovi
