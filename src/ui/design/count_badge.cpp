/*
 * Stores a count and shows it only from 1 up; a count below 1 hides the badge and leaves its old
 * text.
 */
#include "ui/design/count_badge.h"

#include <string>

namespace kovi {

CountBadge::CountBadge()
{
    add_css_class("sidebar-badge");
    set_halign(Gtk::Align::END);
    set_valign(Gtk::Align::START);
    set_can_target(false);
    set_visible(false);
}

void CountBadge::setCount(int count)
{
    m_count = count;
    set_visible(count >= 1);
    if (count >= 1)
        set_text(std::to_string(count));
}

} // namespace kovi
