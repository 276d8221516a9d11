#include "ui/design/held_button_keys.h"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/window.h>

#include <memory>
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
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    // Safe: the controller and its slots go with the window.
    keys->signal_key_pressed().connect(
        [down, &window](guint keyval, guint keycode, Gdk::ModifierType) {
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
