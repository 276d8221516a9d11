#include "ui/web/page_focus_area.h"

#include "core/support/gobject_ptr.h"

#include <gtkmm/widget.h>
#include <webkit/webkit.h>

#include <array>
#include <memory>

namespace kovi {

namespace {

constexpr const char* world = "kovi-focus-area";

// The focused element, followed into open shadow trees and into frames of the same site, as
// [left, top, width, height] in the page's viewport, with the viewport's width and height. Where
// the keys are in a frame of another site, that frame is what we can see of them. The page's
// body or root holds no field unless the whole document is editable.
constexpr const char* script = R"JS((function () {
  let doc = document, element = doc.activeElement, x = 0, y = 0;
  for (;;) {
    while (element && element.shadowRoot && element.shadowRoot.activeElement)
      element = element.shadowRoot.activeElement;
    if (!element || ((element === doc.body || element === doc.documentElement) && !element.isContentEditable))
      return null;
    const box = element.getBoundingClientRect();
    let inner = null;
    if (element.localName === 'iframe' || element.localName === 'frame') {
      try { inner = element.contentDocument; } catch (e) {}
    }
    if (!inner)
      return [x + box.left, y + box.top, box.width, box.height, innerWidth, innerHeight];
    x += box.left + element.clientLeft;
    y += box.top + element.clientTop;
    doc = inner;
    element = inner.activeElement;
  }
})())JS";

std::optional<graphene_rect_t> areaIn(GtkWidget* view, JSCValue* value)
{
    if (!value || !jsc_value_is_array(value))
        return std::nullopt;
    std::array<double, 6> numbers{};
    for (unsigned i = 0; i < numbers.size(); ++i) {
        auto number = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property_at_index(value, i));
        if (!number || !jsc_value_is_number(number.get()))
            return std::nullopt;
        numbers[i] = jsc_value_to_double(number.get());
    }
    const auto [left, top, width, height, viewportWidth, viewportHeight] = numbers;
    if (!(viewportWidth > 0) || !(viewportHeight > 0) || !(width >= 0) || !(height >= 0))
        return std::nullopt;
    // The page's pixels to the view's, whatever the page's zoom.
    const double scaleX = gtk_widget_get_width(view) / viewportWidth;
    const double scaleY = gtk_widget_get_height(view) / viewportHeight;
    return graphene_rect_t{{static_cast<float>(left * scaleX), static_cast<float>(top * scaleY)},
                           {static_cast<float>(width * scaleX), static_cast<float>(height * scaleY)}};
}

void onAnswered(GObject* view, GAsyncResult* result, gpointer data) noexcept
{
    std::unique_ptr<PageFocusArea::Answer> answer(static_cast<PageFocusArea::Answer*>(data));
    GError* error = nullptr;
    auto value =
        GObjectPtr<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
    g_clear_error(&error);
    (*answer)(areaIn(GTK_WIDGET(view), value.get()));
}

} // namespace

bool PageFocusArea::ask(Gtk::Widget& view, Answer answer)
{
    if (!WEBKIT_IS_WEB_VIEW(view.gobj()))
        return false;
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view.gobj()), script, -1, world, nullptr, nullptr, &onAnswered,
                                        new Answer(std::move(answer)));
    return true;
}

} // namespace kovi
