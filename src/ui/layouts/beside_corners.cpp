#include "ui/layouts/beside_corners.h"

#include <glibmm/main.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollerscroll.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <utility>

namespace kovi {

namespace {

// How soon the page is asked again while its element moves.
constexpr unsigned followUpMs = 100;
// How long a page that does not answer (busy with a script of its own) keeps the panel unseen.
constexpr unsigned answerWaitMs = 1000;

bool isTop(BesideCorners::Corner corner)
{
    return corner == BesideCorners::Corner::topLeft || corner == BesideCorners::Corner::topRight;
}

bool isLeft(BesideCorners::Corner corner)
{
    return corner == BesideCorners::Corner::topLeft || corner == BesideCorners::Corner::bottomLeft;
}

} // namespace

BesideCorners::BesideCorners(Gtk::Widget& host, Layout layout, FocusArea focusArea)
    : m_host(host), m_layout(std::move(layout)), m_focusArea(std::move(focusArea)),
      m_corner(m_layout.order.empty() ? Corner::topLeft : m_layout.order.front())
{
    // Seen on their way to the page, which keeps them: a key typed may move or grow the field, or
    // scroll the page; so may the wheel.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    m_watch.add(keys->signal_key_pressed().connect(
        [this](guint, guint, Gdk::ModifierType) {
            askSoon();
            return false;
        },
        false));
    // And once the page has had it.
    m_watch.add(keys->signal_key_released().connect([this](guint, guint, Gdk::ModifierType) { askSoon(); }));
    m_host.add_controller(keys);
    auto scroll = Gtk::EventControllerScroll::create();
    scroll->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
    scroll->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    m_watch.add(scroll->signal_scroll().connect(
        [this](double, double) {
            askSoon();
            return false;
        },
        false));
    m_host.add_controller(scroll);
}

BesideCorners::~BesideCorners()
{
    m_watch.clear();
    stopAsking();
}

void BesideCorners::stopAsking()
{
    m_soon.disconnect();
    m_followUp.disconnect();
    m_noAnswer.disconnect();
    m_focusChanged.disconnect();
}

void BesideCorners::setLying(Lying lying)
{
    if (lying == m_lying)
        return;
    m_lying = lying;
    const bool watching = lying == Lying::beside;
    if (lying == Lying::covering)
        m_nowhere = false; // the user brought it up
    stopAsking();
    ++m_round;
    m_asking = m_askAgain = false;
    m_known = false;
    m_keys.reset();
    if (!watching)
        return;
    if (auto* window = dynamic_cast<Gtk::Window*>(m_host.get_root()))
        m_focusChanged = window->property_focus_widget().signal_changed().connect([this] { askSoon(); });
    ask();
}

std::optional<Gdk::Rectangle> BesideCorners::place(int width, int height)
{
    const Page page = m_layout.page();
    // Laid out anew, the page may have moved what holds its keys.
    if (!graphene_rect_equal(&page.frame, &m_lastFrame)) {
        m_lastFrame = page.frame;
        askSoon();
    }
    if (m_lying != Lying::beside)
        return m_nowhere ? std::nullopt : std::optional(at(m_corner, width, height, page.free));
    m_nowhere = true;
    if (!m_known)
        return std::nullopt; // not over what the page has not told yet
    for (Corner corner : m_layout.order) {
        const Gdk::Rectangle area = at(corner, width, height, page.free);
        if (isClear(area, page.frame)) {
            m_corner = corner;
            m_nowhere = false;
            return area;
        }
    }
    return std::nullopt;
}

Gdk::Rectangle BesideCorners::at(Corner corner, int width, int height, const graphene_rect_t& free) const
{
    // Grown from its corner: a panel wider or taller than the room there keeps to the top left.
    const int left = static_cast<int>(free.origin.x) + inset;
    const int top = static_cast<int>(free.origin.y) + inset;
    const int right = static_cast<int>(free.origin.x + free.size.width) - inset - width;
    const int bottom = static_cast<int>(free.origin.y + free.size.height) - inset - height;
    return Gdk::Rectangle(isLeft(corner) ? left : std::max(left, right), isTop(corner) ? top : std::max(top, bottom),
                          width, height);
}

bool BesideCorners::isClear(const Gdk::Rectangle& area, const graphene_rect_t& frame) const
{
    const graphene_rect_t card = GRAPHENE_RECT_INIT(static_cast<float>(area.get_x()), static_cast<float>(area.get_y()),
                                                    static_cast<float>(area.get_width()),
                                                    static_cast<float>(area.get_height()));
    graphene_point_t middle;
    graphene_rect_get_center(&frame, &middle);
    if (graphene_rect_contains_point(&card, &middle))
        return false;
    if (!m_keys)
        return true;
    graphene_rect_t keys = *m_keys;
    graphene_rect_inset(&keys, -keysMargin, -keysMargin);
    return !graphene_rect_intersection(&card, &keys, nullptr);
}

void BesideCorners::askSoon()
{
    if (m_lying != Lying::beside)
        return;
    if (m_asking) {
        m_askAgain = true;
        return;
    }
    if (!m_soon.connected())
        m_soon = Glib::signal_idle().connect([this] {
            m_soon = {};
            ask();
            return false;
        });
}

void BesideCorners::ask()
{
    m_soon.disconnect();
    auto* window = dynamic_cast<Gtk::Window*>(m_host.get_root());
    Gtk::Widget* focus = window ? window->get_focus() : nullptr;
    // Where the page's view lies now: it is laid out again, and the page asked again, if it moves.
    graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0);
    if (!focus || !m_focusArea || !focus->is_ancestor(m_host)
        || !gtk_widget_compute_point(focus->gobj(), m_host.gobj(), &origin, &origin)) {
        answered(std::nullopt); // no page holds the keys
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    const unsigned round = m_round;
    const bool asked = m_focusArea(*focus, [this, alive, round, origin](std::optional<graphene_rect_t> keys) {
        if (alive.expired() || round != m_round)
            return;
        if (keys)
            graphene_rect_offset(&*keys, origin.x, origin.y);
        answered(keys);
    });
    if (!asked) {
        answered(std::nullopt);
        return;
    }
    m_asking = true;
    if (!m_known && !m_noAnswer.connected())
        m_noAnswer = Glib::signal_timeout().connect(
            [this] {
                m_noAnswer = {};
                m_known = true;
                moved.emit();
                return false;
            },
            answerWaitMs);
}

void BesideCorners::answered(std::optional<graphene_rect_t> keys)
{
    m_asking = false;
    m_noAnswer.disconnect();
    const bool wasKnown = std::exchange(m_known, true);
    const bool same = wasKnown && keys.has_value() == m_keys.has_value()
                      && (!keys || graphene_rect_equal(&*keys, &*m_keys));
    m_keys = keys;
    if (std::exchange(m_askAgain, false))
        askSoon();
    else if (wasKnown && !same && keys && !m_followUp.connected())
        // It moved: followed until it rests.
        m_followUp = Glib::signal_timeout().connect(
            [this] {
                m_followUp = {};
                askSoon();
                return false;
            },
            followUpMs);
    if (!same)
        moved.emit();
}

} // namespace kovi
