#include "ui/design/held_button_keys.h"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/window.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>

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
    // The keys down whose release has not been seen: a held key repeats its press without one.
    // The toolkit does not tell a repeat from a press.
    auto down = std::make_shared<std::unordered_set<guint>>();
    // When each key was last pressed. A page hands a key it did not use back to the window, here
    // once more, maybe after its release: that press is no new one, and leaves no key down.
    auto pressedAt = std::make_shared<std::unordered_map<guint, guint32>>();
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    // Safe: the controller and its slots go with the window.
    keys->signal_key_pressed().connect(
        [down, pressedAt, &window, controller = keys.get()](guint keyval, guint keycode, Gdk::ModifierType) {
            const auto event = controller->get_current_event();
            const guint32 time = event ? event->get_time() : GDK_CURRENT_TIME;
            if (const auto last = pressedAt->find(keycode);
                time != GDK_CURRENT_TIME && last != pressedAt->end() && last->second == time)
                return false;
            (*pressedAt)[keycode] = time;
            if (down->insert(keycode).second || !pressesButtons(keyval))
                return false;
            Gtk::Widget* focus = window.get_focus();
            return focus && GTK_IS_BUTTON(focus->gobj());
        },
        false);
    keys->signal_key_released().connect([down](guint, guint keycode, Gdk::ModifierType) { down->erase(keycode); });
    window.add_controller(keys);
    // A key let go in another window (one its press brought up) is never seen here.
    window.property_is_active().signal_changed().connect([down] { down->clear(); });
}

} // namespace kovi
