#include "ui/app/typing_hold.h"

#include "ui/web/page_typing.h"

#include <glibmm/main.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>

namespace kovi {

namespace {

double now()
{
    return static_cast<double>(g_get_monotonic_time()) / G_USEC_PER_SEC;
}

bool takesTyping(GtkWidget* widget)
{
    if (GTK_IS_TEXT(widget))
        return gtk_editable_get_editable(GTK_EDITABLE(widget));
    if (GTK_IS_TEXT_VIEW(widget))
        return gtk_text_view_get_editable(GTK_TEXT_VIEW(widget));
    return PageTyping::fieldFocused(widget);
}

} // namespace

TypingHold::TypingHold(Gtk::Window& window) : m_window(window), m_lastKey(-typingPause)
{
    // Before any widget of the window handles the input: a field that takes every key still
    // lets the window see it.
    auto input = Gtk::EventControllerLegacy::create();
    input->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    m_connections.add(input->signal_event().connect(
        [this](const Glib::RefPtr<const Gdk::Event>& event) {
            // Keys that open a field (Ctrl+T, Ctrl+L) count: the user goes there to type. The
            // window's shortcuts take their press before any controller added here sees it, but
            // not their release.
            switch (event->get_event_type()) {
            case Gdk::Event::Type::KEY_PRESS:
            case Gdk::Event::Type::KEY_RELEASE:
                if (!event->is_modifier())
                    m_lastKey = now();
                break;
            case Gdk::Event::Type::BUTTON_PRESS:
                m_lastKey = -typingPause;
                break;
            default:
                break;
            }
            return false;
        },
        false));
    m_window.add_controller(input);
    m_connections.add(m_window.property_focus_widget().signal_changed().connect([this] {
        // A key that brought the keys to a field (Ctrl+T, Ctrl+L) has the typing start there.
        if (isTyping())
            m_lastKey = now();
        check();
    }));
    m_connections.add(m_window.property_is_active().signal_changed().connect([this] { check(); }));
    m_connections.add(m_window.signal_map().connect([this] { check(); }));
    m_connections.add(PageTyping::changed().connect([this] { check(); }));
}

TypingHold::~TypingHold()
{
    m_connections.clear();
    m_release.disconnect();
    m_pauseEnds.disconnect();
}

double TypingHold::typingLeft() const
{
    Gtk::Widget* focus = m_window.get_focus();
    if (!focus || !m_window.is_active() || !focus->get_mapped() || !takesTyping(focus->gobj()))
        return 0;
    return std::max(0.0, m_lastKey + typingPause - now());
}

void TypingHold::whenNotTyping(const std::string& name, std::function<void()> open)
{
    if (m_waiting.empty() && !isTyping()) {
        open();
        return;
    }
    cancel(name);
    m_waiting.emplace_back(name, std::move(open));
    check();
}

void TypingHold::cancel(const std::string& name)
{
    std::erase_if(m_waiting, [&name](const auto& waiting) { return waiting.first == name; });
}

void TypingHold::check()
{
    if (m_waiting.empty() || m_release.connected())
        return;
    if (const double left = typingLeft(); left > 0) {
        // Nothing tells when the user stops typing: look again when the pause would be over.
        if (!m_pauseEnds.connected())
            m_pauseEnds = Glib::signal_timeout().connect(
                [this] {
                    m_pauseEnds = {}; // ends as it returns; check() may start the next
                    check();
                    return false;
                },
                static_cast<unsigned>(std::ceil(left * 1000)) + 10);
        return;
    }
    // Not from inside the toolkit's focus change: what opens takes the keys.
    m_release = Glib::signal_idle().connect([this] {
        m_release = {};
        release();
        return false;
    });
}

void TypingHold::release()
{
    while (!m_waiting.empty() && !isTyping()) {
        auto open = std::move(m_waiting.front().second);
        m_waiting.erase(m_waiting.begin());
        open();
    }
    check(); // the user typed again meanwhile: the rest waits for the next pause
}

} // namespace kovi
