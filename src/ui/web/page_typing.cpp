#include "ui/web/page_typing.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace kovi {

namespace {

constexpr const char* attachedKey = "kovi-page-typing";
constexpr const char* world = "kovi-page-typing";
constexpr const char* channel = "koviPageTyping";

// Each frame tells whether the element it focused takes typing, and tells again when it loses
// it; the frame left last tells last. Inside a shadow tree the host is focused: its own focused
// element counts.
constexpr const char* reporter = R"JS((function () {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.koviPageTyping;
  if (!channel)
    return;
  const textTypes = ['text', 'search', 'url', 'tel', 'email', 'password', 'number'];
  const takesTyping = function (element) {
    while (element && element.shadowRoot && element.shadowRoot.activeElement)
      element = element.shadowRoot.activeElement;
    if (!element)
      return false;
    if (element.isContentEditable)
      return true;
    if (element.localName === 'textarea')
      return !element.readOnly && !element.disabled;
    if (element.localName === 'input')
      return textTypes.indexOf(element.type) >= 0 && !element.readOnly && !element.disabled;
    return false;
  };
  window.addEventListener('focusin', function (event) { channel.postMessage(takesTyping(event.target)); }, true);
  window.addEventListener('focusout', function () { channel.postMessage(false); }, true);
})();)JS";

} // namespace

sigc::signal<void()>& PageTyping::changed()
{
    static sigc::signal<void()> signal;
    return signal;
}

void PageTyping::attach(WebKitWebView* view, WebKitUserContentManager* manager)
{
    auto* typing = new PageTyping;
    // Freed as the view is finalized, after its signal handlers have gone.
    g_object_set_data_full(G_OBJECT(view), attachedKey, typing,
                           [](gpointer data) { delete static_cast<PageTyping*>(data); });
    // The manager is the view's own, and goes with it.
    g_signal_connect_object(manager, (std::string("script-message-received::") + channel).c_str(),
                            G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, gpointer view) {
                                if (auto* typing = static_cast<PageTyping*>(g_object_get_data(G_OBJECT(view), attachedKey)))
                                    typing->set(jsc_value_is_boolean(value) && jsc_value_to_boolean(value));
                            }),
                            view, G_CONNECT_DEFAULT);
    webkit_user_content_manager_register_script_message_handler(manager, channel, world);
    WebKitUserScript* script = webkit_user_script_new_for_world(reporter, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                                                nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         // The page that had the field has gone.
                         if (event == WEBKIT_LOAD_COMMITTED)
                             static_cast<PageTyping*>(data)->set(false);
                     }),
                     typing);
    g_signal_connect(view, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
                         static_cast<PageTyping*>(data)->set(false);
                     }),
                     typing);
}

bool PageTyping::fieldFocused(GtkWidget* widget)
{
    if (!WEBKIT_IS_WEB_VIEW(widget))
        return false;
    const auto* typing = static_cast<const PageTyping*>(g_object_get_data(G_OBJECT(widget), attachedKey));
    return typing && typing->m_fieldFocused;
}

void PageTyping::set(bool focused)
{
    if (focused == m_fieldFocused)
        return;
    m_fieldFocused = focused;
    changed().emit();
}

} // namespace kovi
