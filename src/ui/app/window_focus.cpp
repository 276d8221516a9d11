#include "ui/app/window_focus.h"

#include "core/state/browser_state.h"
#include "core/support/gobject_ptr.h"
#include "ui/design/overlay_layer.h"

#include <glibmm/main.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/windowcontrols.h>

#include <utility>

namespace kovi {

namespace {

// Where a page had the keys last, kept on the page itself.
constexpr const char* pageFocusKey = "kovi-page-focus";

// Whether `widget` is `within` or inside it.
bool isWithin(GtkWidget* widget, GtkWidget* within)
{
    return widget == within || gtk_widget_is_ancestor(widget, within);
}

} // namespace

WindowFocus::WindowFocus(Gtk::Window& window, BrowserState& state, std::function<Gtk::Widget*()> typingTarget,
                         std::function<OverlayLayer*()> topLayer)
    : m_window(window), m_typingTarget(std::move(typingTarget)), m_topLayer(std::move(topLayer))
{
    g_weak_ref_init(&m_menu, nullptr);
    g_weak_ref_init(&m_pressed, nullptr);
    g_weak_ref_init(&m_keysPage, nullptr);
    // Seen before the toolkit moves the focus for the key. Ctrl+Tab is a shortcut, not a move.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType modifiers) {
            const bool tab = keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab || keyval == GDK_KEY_KP_Tab;
            const bool plain = (modifiers & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK)) ==
                               Gdk::ModifierType{};
            m_tabbing.reset();
            if (tab && (modifiers & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType{}) {
                const bool back = keyval == GDK_KEY_ISO_Left_Tab ||
                                  (modifiers & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType{};
                m_tabbing = back ? Gtk::DirectionType::TAB_BACKWARD : Gtk::DirectionType::TAB_FORWARD;
            }
            m_arrowing = plain && (keyval == GDK_KEY_Up || keyval == GDK_KEY_Down || keyval == GDK_KEY_Left ||
                                   keyval == GDK_KEY_Right);
            return false;
        },
        false);
    keys->signal_key_released().connect([this](guint, guint, Gdk::ModifierType) {
        m_tabbing.reset();
        m_arrowing = false;
    });
    m_window.add_controller(keys);
    // Seen before the widget pressed takes the focus for it.
    auto presses = Gtk::GestureClick::create();
    presses->set_button(0);
    presses->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    presses->signal_pressed().connect([this](int, double x, double y) {
        Gtk::Widget* picked = m_window.pick(x, y);
        g_weak_ref_set(&m_pressed, picked ? picked->gobj() : nullptr);
    });
    m_window.add_controller(presses);

    m_connections.add(m_window.property_focus_widget().signal_changed().connect([this] { focusChanged(); }));
    m_connections.add(m_window.signal_map().connect([this] {
        m_showing = true;
        schedule();
    }));
    // Before the toolkit lets go of the window's frame clock, which drops every handler on it.
    m_connections.add(m_window.signal_unrealize().connect([this] { disconnectClock(); }, false));
    auto pageChanged = [this] {
        m_pageChanged = true;
        schedule();
    };
    m_connections.add(state.activeTabIdChanged.connect(pageChanged));
    m_connections.add(state.currentSpaceIdChanged.connect(pageChanged));
}

WindowFocus::~WindowFocus()
{
    m_connections.clear();
    m_idle.disconnect();
    m_unmapped.disconnect();
    m_menuCheck.disconnect();
    g_weak_ref_clear(&m_menu);
    g_weak_ref_clear(&m_pressed);
    g_weak_ref_clear(&m_keysPage);
    disconnectClock();
}

bool WindowFocus::isWindowControl(Gtk::Widget* widget)
{
    for (; widget; widget = widget->get_parent()) {
        if (GTK_IS_WINDOW_CONTROLS(widget->gobj()))
            return true;
    }
    return false;
}

void WindowFocus::focusChanged()
{
    const auto tab = std::exchange(m_tabbing, std::nullopt);
    const bool arrow = std::exchange(m_arrowing, false);
    // Not the toolkit's own move at the end of a frame: someone placed the focus.
    if (!m_painting)
        m_lost = false;
    Gtk::Widget* focus = m_window.get_focus();
    watch(focus);
    m_reachedByKeys = tab || arrow ? focus : nullptr;
    const bool fromNothing = std::exchange(m_focusWasNothing, focus == nullptr);
    m_pickedByToolkit = fromNothing && focus && focus != m_reachedByKeys && !pressedOn(focus) ? focus : nullptr;
    if (focus != m_toolkitPick)
        m_unplaced = false; // the user or the program chose a place since
    // An open menu takes the keyboard, over any layer.
    if (inOpenMenu(focus)) {
        g_weak_ref_set(&m_menu, menuOf(focus));
        // What opened it holds the keys next only if the user goes back to it.
        g_weak_ref_set(&m_pressed, nullptr);
        return;
    }
    // Also while a layer holds the keys: a dialog the page shows meanwhile gets them once it goes.
    rememberPageFocus(focus);
    closeMenuLeftBehind();
    OverlayLayer* top = m_topLayer ? m_topLayer() : nullptr;
    if (top && top->contains(focus)) {
        top->rememberFocus(*focus);
        return;
    }
    if (top && focus && tab)
        m_tabbedOut = tab; // wraps around inside the layer
    if (misplaced(focus, top))
        schedule();
}

bool WindowFocus::misplaced(Gtk::Widget* focus, OverlayLayer* top) const
{
    if (!focus || !focus->get_mapped())
        return true;
    if (inOpenMenu(focus))
        return false;
    if (top)
        return !top->contains(focus);
    if (isWindowControl(focus))
        return focus != m_reachedByKeys;
    if (focus != m_pickedByToolkit || !GTK_IS_BUTTON(focus->gobj()))
        return false;
    // A button of the chrome the user did not go to; the page's own (the start page's field, a
    // page's dialog) are where the keys belong.
    Gtk::Widget* page = typingTarget();
    return !page || !isWithin(focus->gobj(), page->gobj());
}

bool WindowFocus::pressedOn(Gtk::Widget* widget) const
{
    auto pressed = GObjectPtr<GtkWidget>::adopt(static_cast<GtkWidget*>(g_weak_ref_get(&m_pressed)));
    return pressed && isWithin(pressed.get(), widget->gobj());
}

GtkPopover* WindowFocus::menuOf(Gtk::Widget* widget)
{
    for (; widget; widget = widget->get_parent()) {
        if (GTK_IS_POPOVER(widget->gobj()))
            return GTK_POPOVER(widget->gobj());
    }
    return nullptr;
}

bool WindowFocus::inOpenMenu(Gtk::Widget* widget)
{
    GtkPopover* menu = menuOf(widget);
    return menu && gtk_widget_get_mapped(GTK_WIDGET(menu));
}

void WindowFocus::watch(Gtk::Widget* focus)
{
    m_unmapped.disconnect();
    if (focus)
        m_unmapped = focus->signal_unmap().connect([this, focus] { focusWidgetUnmapped(focus); });
}

void WindowFocus::focusWidgetUnmapped(Gtk::Widget* widget)
{
    // A hidden window's widgets all go: it is placed again when the window shows.
    if (widget != m_window.get_focus() || !m_window.get_mapped())
        return;
    // Inside a menu that stays open (a submenu in place of its page), the menu moves the focus.
    for (Gtk::Widget* w = widget; w; w = w->get_parent()) {
        if (GTK_IS_POPOVER(w->gobj())) {
            if (w->get_mapped())
                return;
            closeMenuLeftBehind();
            break;
        }
    }
    m_lost = true;
    // The toolkit moves the focus of a widget that went away once the next frame is painted: it
    // is placed again right after that, over the toolkit's choice. A focus given in between by
    // anyone else stands.
    auto clock = m_window.get_frame_clock();
    if (!clock) {
        schedule();
        return;
    }
    if (clock != m_clock) {
        disconnectClock();
        m_clock = clock;
        m_paint = g_signal_connect(m_clock->gobj(), "paint", G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
                                       auto* focus = static_cast<WindowFocus*>(self);
                                       focus->m_painting = focus->m_lost;
                                   }),
                                   this);
        m_afterPaint = g_signal_connect(m_clock->gobj(), "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
                                            auto* focus = static_cast<WindowFocus*>(self);
                                            focus->m_painting = false;
                                            if (focus->m_lost)
                                                focus->place(true);
                                        }),
                                        this);
    }
    m_clock->request_phase(Gdk::FrameClock::Phase::PAINT | Gdk::FrameClock::Phase::AFTER_PAINT);
}

void WindowFocus::closeMenuLeftBehind()
{
    auto* menu = static_cast<GObject*>(g_weak_ref_get(&m_menu));
    if (!menu)
        return;
    g_object_unref(menu);
    // Not from inside the toolkit's focus change or unmapping.
    if (m_menuCheck.connected())
        return;
    m_menuCheck = Glib::signal_idle().connect([this] {
        // A menu whose place went away while it was open (its button left with the layout) keeps
        // its hold on the window's keys and pointer until it is closed: nothing would work.
        auto* left = static_cast<GtkWidget*>(g_weak_ref_get(&m_menu));
        if (!left)
            return false;
        // A menu that is shown but not drawn yet while its button is on screen is opening (the
        // toolkit maps it with the next frame): it stays.
        GtkWidget* place = gtk_widget_get_parent(left);
        const bool opening = gtk_widget_get_visible(left) && place && gtk_widget_get_mapped(place);
        if (!gtk_widget_get_mapped(left) && !opening) {
            if (gtk_widget_get_visible(left))
                gtk_popover_popdown(GTK_POPOVER(left));
            g_weak_ref_set(&m_menu, nullptr);
        }
        g_object_unref(left);
        return false;
    });
}

void WindowFocus::disconnectClock()
{
    if (!m_clock)
        return;
    g_signal_handler_disconnect(m_clock->gobj(), m_paint);
    g_signal_handler_disconnect(m_clock->gobj(), m_afterPaint);
    m_clock.reset();
}

void WindowFocus::schedule()
{
    // Not from inside the toolkit's own focus change; once per turn of the loop.
    if (m_idle.connected())
        return;
    m_idle = Glib::signal_idle().connect([this] {
        place(false);
        return false;
    });
}

void WindowFocus::place(bool lost)
{
    const bool wasLost = std::exchange(m_lost, false) || lost;
    m_idle.disconnect();
    if (!m_window.get_mapped())
        return;
    const auto tabbedOut = std::exchange(m_tabbedOut, std::nullopt);
    Gtk::Widget* focus = m_window.get_focus();
    OverlayLayer* top = m_topLayer ? m_topLayer() : nullptr;
    // Just shown, the toolkit's own pick (the window's first button) gives way too.
    const bool showing = std::exchange(m_showing, false);
    // The user made another page the one they are in (in split view the other pane, still in
    // sight, by a press on its header): the keys go with it from the page that had them.
    const bool follow = std::exchange(m_pageChanged, false) && !top && inPageLeft(focus);
    if (!wasLost && !showing && !follow && !misplaced(focus, top))
        return;
    bool placed = false;
    if (top)
        placed = top->takeFocus(tabbedOut);
    else
        placed = focusPage();
    // Placed by us, not by the user's Tab: no focus ring.
    if (placed && !tabbedOut)
        m_window.set_focus_visible(false);
    // Nowhere to put it: better no focus (keys go to the window) than a dead or window control.
    if (!placed && (focus = m_window.get_focus()) && (!focus->get_mapped() || isWindowControl(focus)))
        m_window.unset_focus();
    if (showing && !placed && !top) {
        m_unplaced = true;
        m_toolkitPick = m_window.get_focus();
    }
}

Gtk::Widget* WindowFocus::typingTarget() const
{
    return m_typingTarget ? m_typingTarget() : nullptr;
}

void WindowFocus::rememberPageFocus(Gtk::Widget* focus)
{
    // Neither a popup of the page (its menu, a list's choices: the focus may enter one before it
    // is drawn), which closes, nor the toolkit's own pick once the focus went away, which is
    // placed again after the frame: a page moved to the other form of the sidebar left its keys
    // to the engine's hidden text view inside it, and kept them there.
    Gtk::Widget* page = typingTarget();
    if (!page || !focus || m_painting || menuOf(focus) || !isWithin(focus->gobj(), page->gobj()))
        return;
    g_weak_ref_set(&m_keysPage, page->gobj());
    // Kept with the page, which keeps it while hidden, as a tab in the background.
    auto* last = static_cast<GWeakRef*>(g_object_get_data(G_OBJECT(page->gobj()), pageFocusKey));
    if (!last) {
        last = g_new0(GWeakRef, 1);
        g_weak_ref_init(last, nullptr);
        g_object_set_data_full(G_OBJECT(page->gobj()), pageFocusKey, last, [](gpointer data) {
            g_weak_ref_clear(static_cast<GWeakRef*>(data));
            g_free(data);
        });
    }
    g_weak_ref_set(last, focus->gobj());
}

bool WindowFocus::inPageLeft(Gtk::Widget* focus) const
{
    auto page = GObjectPtr<GtkWidget>::adopt(static_cast<GtkWidget*>(g_weak_ref_get(&m_keysPage)));
    Gtk::Widget* target = typingTarget();
    return page && focus && (!target || target->gobj() != page.get()) && isWithin(focus->gobj(), page.get());
}

bool WindowFocus::focusPage()
{
    Gtk::Widget* page = typingTarget();
    if (!page)
        return false;
    // Where the page had the keys last, if that is still there: its field, or the dialog it shows
    // over itself (the page waits on it and takes no keys of its own).
    auto* last = static_cast<GWeakRef*>(g_object_get_data(G_OBJECT(page->gobj()), pageFocusKey));
    auto widget = GObjectPtr<GtkWidget>::adopt(last ? static_cast<GtkWidget*>(g_weak_ref_get(last)) : nullptr);
    if (widget && gtk_widget_get_mapped(widget.get()) && isWithin(widget.get(), page->gobj())
        && gtk_widget_grab_focus(widget.get()))
        return true;
    return page->child_focus(Gtk::DirectionType::TAB_FORWARD);
}

void WindowFocus::placeIfStillUnplaced()
{
    if (!std::exchange(m_unplaced, false) || m_window.get_focus() != m_toolkitPick)
        return;
    m_showing = true;
    schedule();
}

} // namespace kovi
