/*
 * Gives sidebar items their icon names and wires drag and drop between sidebar widgets. A drag
 * source builds its payload only when a drag is prepared, and offers it both as JSON bytes under
 * the payload's MIME type and as a string. A drop target reads only the string, turns it back into
 * a DraggedItem through draggedItemFromText, and passes it to the caller's onDrop. Both sides
 * report through optional callbacks: true when a drag starts or enters, false when it ends, leaves
 * or drops.
 */
#include "ui/sidebar/sidebar_support.h"

#include "ui/design/symbols.h"

#include <gdkmm/contentprovider.h>
#include <gtkmm/dragsource.h>
#include <gtkmm/droptarget.h>
#include <gtkmm/widget.h>

#include <utility>
#include <vector>

namespace kovi {

// ---- Symbols -----------------------------------------------------------------------------------

std::string sidebarIconName(std::string_view symbol)
{
    return iconNameForSymbol(symbol, "folder-symbolic");
}

// ---- Drag and drop -----------------------------------------------------------------------------

std::optional<DraggedItem> draggedItemFromText(std::string_view text)
{
    // Text from other programs often ends in a line break; a payload never does.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    // fromPlainText yields a variant, and any alternative other than a DraggedItem becomes
    // nullopt, so callers see only a payload or nothing.
    auto parsed = DraggedItem::fromPlainText(text);
    if (auto* item = std::get_if<DraggedItem>(&parsed))
        return *item;
    return std::nullopt;
}

// item is called only in prepare, so the payload reflects the widget's state at the moment the
// drag starts. Returning nullopt from it gives an empty provider, and GTK then starts no drag.
void attachDragSource(Gtk::Widget& widget, std::function<std::optional<DraggedItem>()> item,
                      std::function<Glib::RefPtr<Gdk::Paintable>()> icon, std::function<void(bool)> onDragState)
{
    auto source = Gtk::DragSource::create();
    // Only MOVE is offered; the target's enter handler answers MOVE too, so both ends agree on the
    // action.
    source->set_actions(Gdk::DragAction::MOVE);
    source->signal_prepare().connect(
        [item](double, double) -> Glib::RefPtr<Gdk::ContentProvider> {
            auto payload = item();
            if (!payload)
                return {};
            const std::string json = payload->jsonData();
            auto bytes = Glib::Bytes::create(json.data(), json.size());
            // The string form is a GValue of ustring type, the same type the drop target in
            // attachDropTarget is created to accept.
            Glib::Value<Glib::ustring> text;
            text.init(Glib::Value<Glib::ustring>::value_type());
            text.set(payload->encodedString());
            std::vector<Glib::RefPtr<Gdk::ContentProvider>> providers{
                Gdk::ContentProvider::create(DraggedItem::jsonMimeType, bytes),
                Gdk::ContentProvider::create(text),
            };
            // A union provider lets each receiver pick whichever of the two formats it
            // understands.
            return Gdk::ContentProvider::create(providers);
        },
        false);
    // A raw pointer rather than the RefPtr: a handler owned by the source that held a RefPtr to it
    // would form a reference cycle. The widget's controller list keeps the source alive.
    Gtk::DragSource* raw = source.get();
    source->signal_drag_begin().connect(
        [raw, icon, onDragState](const Glib::RefPtr<Gdk::Drag>&) {
            if (icon) {
                // The paintable is asked for at drag start; a null result keeps GTK's default drag
                // icon. The hotspot is 24 by 18 pixels into it.
                if (auto paintable = icon())
                    raw->set_icon(paintable, 24, 18);
            }
            if (onDragState)
                onDragState(true);
        },
        false);
    source->signal_drag_end().connect(
        [onDragState](const Glib::RefPtr<Gdk::Drag>&, bool) {
            if (onDragState)
                onDragState(false);
        },
        false);
    widget.add_controller(source);
}

Glib::RefPtr<Gtk::DropTarget> attachDropTarget(Gtk::Widget& widget,
                                               std::function<bool(const DraggedItem&, double, double)> onDrop,
                                               std::function<void(bool)> onTargeted)
{
    // Only string values are accepted, so the JSON bytes a sidebar source also offers are never
    // read here. COPY is listed as well, so drags proposing only COPY still reach the drop
    // handler, which rejects text that does not parse.
    auto target = Gtk::DropTarget::create(Glib::Value<Glib::ustring>::value_type(),
                                          Gdk::DragAction::MOVE | Gdk::DragAction::COPY);
    target->signal_enter().connect(
        [onTargeted](double, double) {
            if (onTargeted)
                onTargeted(true);
            // MOVE is answered whatever the drag proposed, matching the only action a sidebar
            // source offers.
            return Gdk::DragAction::MOVE;
        },
        false);
    target->signal_leave().connect([onTargeted] {
        if (onTargeted)
            onTargeted(false);
    });
    target->signal_drop().connect(
        [onDrop, onTargeted](const Glib::ValueBase& value, double x, double y) {
            // The targeted state is cleared before the text is checked, so a rejected drop still
            // ends it.
            if (onTargeted)
                onTargeted(false);
            if (!G_VALUE_HOLDS_STRING(value.gobj()))
                return false;
            const char* text = g_value_get_string(value.gobj());
            // A null string is read as empty text rather than dereferenced.
            auto item = draggedItemFromText(text ? text : "");
            if (!item)
                return false; // other programs' text, malformed or unknown kinds
            // The callback's result becomes the drop's result, so a false lets GTK treat the drop
            // as refused.
            return onDrop(*item, x, y);
        },
        false);
    widget.add_controller(target);
    return target;
}

} // namespace kovi
