#pragma once

#include "core/support/gobject_ptr.h"

#include <vector>

typedef struct _GtkApplication GtkApplication;
typedef struct _GtkWindow GtkWindow;

namespace kovi {

// The windows of the process now, each held: a window answered or destroyed while the list is
// walked leaves the toolkit's own list, not this one. Main thread.
std::vector<GObjectPtr<GtkWindow>> windowsNow();

// Runs `adopt` once on every window of the process: those there now and each one made later.
// `tag` marks the windows adopted. Once per tag in a process; main thread.
void adoptEveryWindow(const char* tag, void (*adopt)(GtkWindow*));

// Every window of the process joins `running` as it is shown, so that the application's keys
// (Quit's) work in each of them: the program's own, the toolkit's file choosers and the engine's
// dialogs for a page alike. Called as the application starts up, and with nullptr as it shuts
// down: a window shown once it has shut down could not join it. Main thread.
void joinEveryWindowTo(GtkApplication* running);

// The toolkit (GTK 4.8) leaves a window's size handler on the window's display surface when the
// window is unrealized, and its X11 surface keeps a queued size computation after it is
// destroyed, living on until the display server confirms the destruction: a size change the
// server reported for a hidden window just before the window was destroyed ran that handler on
// the freed window. From the first call on, every window of the process drops both as it is
// unrealized.
void releaseSurfacesWithTheirWindows();

} // namespace kovi
