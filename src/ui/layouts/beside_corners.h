#pragma once

#include "core/support/scoped_connections.h"
#include "ui/base/view_slots.h"

#include <gdkmm/rectangle.h>
#include <graphene.h>
#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Gtk {
class Widget;
}

namespace kovi {

// Where a panel that opened by itself lies beside the page, taking no keys: in the first of the
// page's corners, in its layout's order, where it keeps clear of the page's middle and of the
// element holding the keys (a field of the page being typed in); nowhere while no corner is
// clear. The page is asked where that element lies whenever it may have moved: the keys went
// elsewhere, a key was typed, the page scrolled or was laid out anew; and again while the answer
// keeps changing (a smooth scroll, a field growing). Once the user goes to the panel it grows
// from the corner where it lay. Main thread only; the host outlives it.
class BesideCorners {
public:
    enum class Corner { topLeft, topRight, bottomLeft, bottomRight };
    // In the host's coordinates: the page's whole frame, and the part of it the panel may lie in.
    struct Page {
        graphene_rect_t frame;
        graphene_rect_t free;
    };
    struct Layout {
        std::function<Page()> page;
        std::vector<Corner> order; // the one liked best first
    };
    using FocusArea = decltype(ViewSlots::pageFocusArea);

    // How far the panel keeps from the page's edges.
    static constexpr int inset = 12;
    // How much room it leaves around the element holding the keys (its focus ring, its caret).
    static constexpr int keysMargin = 4;

    BesideCorners(Gtk::Widget& host, Layout layout, FocusArea focusArea);
    ~BesideCorners();
    BesideCorners(const BesideCorners&) = delete;
    BesideCorners& operator=(const BesideCorners&) = delete;

    // How the panel lies: beside the page, where what holds the keys is followed; covering it,
    // once the user went to it; or leaving, where it stays as it last lay while it fades out.
    enum class Lying { beside, covering, leaving };
    void setLying(Lying lying);
    // The panel's place, for its size (OverlayLayer::BesidePlace): beside the page, a clear
    // corner or none; covering it, grown from the corner where it lay.
    std::optional<Gdk::Rectangle> place(int width, int height);
    // The place may have changed: the panel is to be laid out again.
    sigc::signal<void()> moved;

private:
    Gdk::Rectangle at(Corner corner, int width, int height, const graphene_rect_t& free) const;
    bool isClear(const Gdk::Rectangle& area, const graphene_rect_t& frame) const;
    // Drops the questions planned and the watch on the keys' moves.
    void stopAsking();
    void askSoon();
    void ask();
    void answered(std::optional<graphene_rect_t> keys);

    Gtk::Widget& m_host;
    Layout m_layout;
    FocusArea m_focusArea;
    Lying m_lying = Lying::leaving;
    Corner m_corner;
    bool m_nowhere = false; // no corner was clear
    // Where the element holding the keys lies, in the host's coordinates, once known.
    std::optional<graphene_rect_t> m_keys;
    bool m_known = false;
    bool m_asking = false;
    bool m_askAgain = false;
    unsigned m_round = 0; // answers to a question asked before watching last started are dropped
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    graphene_rect_t m_lastFrame{};
    sigc::connection m_soon;
    sigc::connection m_followUp;
    sigc::connection m_noAnswer;
    sigc::connection m_focusChanged;
    ScopedConnections m_watch;
};

} // namespace kovi
