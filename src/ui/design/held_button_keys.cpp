#include "ui/design/held_button_keys.h"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/window.h>

#include <memory>
#include <unordered_map>
#include <utility>

namespace kovi {

namespace {

bool pressesButtons(guint keyval)
{
    switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
        return true;
    default:
        return false;
    }
}

// A key as the window saw it: whether it is down, its release not seen yet (a held key repeats
// its press without one; the toolkit does not tell a repeat from a press), and the time of its
// latest press or release.
struct Key {
    bool down = false;
    guint32 latest = GDK_CURRENT_TIME;

    // Whether an event of this key at `time` was seen already. A page hands the keys it did not
    // use back to the window, which sees them once more, late, maybe after their release: a held
    // key's repeats, each with its own time. Such a press or release is no new one.
    bool seenAlready(guint32 time, bool press) const
    {
        if (time == GDK_CURRENT_TIME || latest == GDK_CURRENT_TIME)
            return false;
        const auto since = static_cast<gint32>(time - latest); // the server's clock wraps around
        return since < 0 || (press && since == 0);
    }
};

guint32 timeOf(const Gtk::EventControllerKey& controller)
{
    const auto event = controller.get_current_event();
    return event ? event->get_time() : GDK_CURRENT_TIME;
}

} // namespace

void pressButtonsOncePerHeldKey(Gtk::Window& window)
{
    auto seen = std::make_shared<std::unordered_map<guint, Key>>();
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    // Safe: the controller and its slots go with the window.
    keys->signal_key_pressed().connect(
        [seen, &window, controller = keys.get()](guint keyval, guint keycode, Gdk::ModifierType) {
            const guint32 time = timeOf(*controller);
            Key& key = (*seen)[keycode];
            if (key.seenAlready(time, true))
                return false;
            key.latest = time;
            if (!std::exchange(key.down, true) || !pressesButtons(keyval))
                return false;
            Gtk::Widget* focus = window.get_focus();
            return focus && GTK_IS_BUTTON(focus->gobj());
        },
        false);
    keys->signal_key_released().connect(
        [seen, controller = keys.get()](guint, guint keycode, Gdk::ModifierType) {
            const guint32 time = timeOf(*controller);
            Key& key = (*seen)[keycode];
            if (key.seenAlready(time, false))
                return;
            key.latest = time;
            key.down = false;
        });
    window.add_controller(keys);
    // A key let go in another window (one its press brought up) is never seen here.
    window.property_is_active().signal_changed().connect([seen] {
        for (auto& [keycode, key] : *seen)
            key.down = false;
    });
}

} // namespace kovi
