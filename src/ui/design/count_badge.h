#pragma once

#include <gtkmm/label.h>

namespace kovi {

// A count in a small blue capsule, laid in the top-right corner of an overlay over the control
// it counts for (the downloads buttons); hidden below 1. It takes no pointer input: a click on
// it is a click on the control.
class CountBadge : public Gtk::Label {
public:
    CountBadge();
    void setCount(int count);
    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace kovi
