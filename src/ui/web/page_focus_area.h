#pragma once

#include <graphene.h>

#include <functional>
#include <optional>

namespace Gtk {
class Widget;
}

namespace kovi {

// Where in a page's view the element that holds the page's keys lies: a field being typed in, a
// focused control, or a frame of another site whose inside we cannot see (the whole frame
// counts). Asked of the page's main frame from a world of our own, which the page's scripts
// cannot change. Main thread only.
class PageFocusArea {
public:
    // In the view's coordinates; nullopt when nothing of the page holds its keys, or the page
    // cannot say (gone, or its scripts failing).
    using Answer = std::function<void(std::optional<graphene_rect_t>)>;

    // Asks the page shown in `view`; `answer` comes later, on the main loop. False, and no
    // answer, when `view` is no page's view.
    static bool ask(Gtk::Widget& view, Answer answer);

private:
    PageFocusArea() = delete;
};

} // namespace kovi
