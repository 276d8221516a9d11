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

} // namespace

void pressButtonsOncePerHeldKey(Gtk::Window& window)
{
    // Each key seen: whether it is down, its release not seen yet (a held key repeats its press
    // without one; the toolkit does not tell a repeat from a press), and when it was last pressed.
    // A page hands a key it did not use back to the window, here once more, maybe after its
    // release: that press is no new one, and leaves no key down.
    struct Key {
        bool down = false;
        guint32 pressedAt = GDK_CURRENT_TIME;
    };
    auto seen = std::make_shared<std::unordered_map<guint, Key>>();
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    // Safe: the controller and its slots go with the window.
    keys->signal_key_pressed().connect(
        [seen, &window, controller = keys.get()](guint keyval, guint keycode, Gdk::ModifierType) {
            const auto event = controller->get_current_event();
            const guint32 time = event ? event->get_time() : GDK_CURRENT_TIME;
            Key& key = (*seen)[keycode];
            if (time != GDK_CURRENT_TIME && key.pressedAt == time)
                return false;
            key.pressedAt = time;
            if (!std::exchange(key.down, true) || !pressesButtons(keyval))
                return false;
            Gtk::Widget* focus = window.get_focus();
            return focus && GTK_IS_BUTTON(focus->gobj());
        },
        false);
    keys->signal_key_released().connect(
        [seen](guint, guint keycode, Gdk::ModifierType) { (*seen)[keycode].down = false; });
    window.add_controller(keys);
    // A key let go in another window (one its press brought up) is never seen here.
    window.property_is_active().signal_changed().connect([seen] {
        for (auto& [keycode, key] : *seen)
            key.down = false;
    });
}

} // namespace kovi
