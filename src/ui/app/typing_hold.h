#pragma once

#include "core/support/scoped_connections.h"

#include <sigc++/connection.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Gtk {
class Window;
}

namespace kovi {

// Holds back what opens by itself (the downloads panel when a download starts, an alert) while
// the user types in the window: the keys are in a text field of it (the command bar, the find
// bar, an address field, the AI chat) or in a field of the page shown, the window is active, and
// the user's keys reached the window a moment ago. Only input the window itself received counts:
// a page that keeps one of its fields focused holds nothing once the user stops. What waits comes
// once the keys have left the field or the typing has paused, so it never takes them from a field
// being typed in nor covers it. Main thread only; the window outlives it.
class TypingHold {
public:
    // How long after the user's last key the typing counts as going on.
    static constexpr double typingPause = 3.0;

    explicit TypingHold(Gtk::Window& window);
    ~TypingHold();
    TypingHold(const TypingHold&) = delete;
    TypingHold& operator=(const TypingHold&) = delete;

    // Runs `open` now when the user is not typing, else once they have stopped. A waiting one of
    // the same name is replaced (it shows what is current when it comes).
    void whenNotTyping(const std::string& name, std::function<void()> open);
    // Drops what waits under that name (its owner goes).
    void cancel(const std::string& name);

private:
    // Seconds the user counts as typing from now on; 0 when they are not.
    double typingLeft() const;
    bool isTyping() const { return typingLeft() > 0; }
    void check();
    void release();

    Gtk::Window& m_window;
    std::vector<std::pair<std::string, std::function<void()>>> m_waiting; // oldest first
    double m_lastKey; // on the monotonic clock; a press in the window ends what the keys did
    sigc::connection m_release;
    sigc::connection m_pauseEnds;
    ScopedConnections m_connections;
};

} // namespace kovi
