#include "ui/web/page_typing.h"

#include "ui/web/page_activation.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string_view>
#include <utility>

namespace kovi {

namespace {

constexpr const char* attachedKey = "kovi-page-typing";
constexpr const char* world = "kovi-page-typing";
constexpr const char* channel = "koviPageTyping";
constexpr std::string_view pressOnField = "press on field";
constexpr std::string_view keyPrefix = "key ";
constexpr std::string_view chordPrefix = "chord ";

// Each frame tells what has its focus when it gains or loses it, the frame left last telling last,
// and looks again at each key the user presses there, as the key goes down and before the page's
// own handlers see it: a page may change what it focused without a focus event (a button made a
// text field, or removed), which it then tells. Return and Space are told as keys, each one, so
// that they count as a press only on a control; a key pressed with Ctrl or Alt held as a chord,
// each one, a command given to the page wherever it goes. Inside a shadow tree the host is focused:
// its own focused element counts; where the tree is closed to us, the keys type into a field when
// the engine would put text where its selection is. A press that lands in a field, or focuses one
// through its label, is told once, before the focus it gives.
constexpr const char* reporter = R"JS((function () {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.koviPageTyping;
  if (!channel)
    return;
  const textTypes = ['text', 'search', 'url', 'tel', 'email', 'password', 'number'];
  const controlTypes = ['button', 'submit', 'reset', 'image', 'checkbox', 'radio', 'file', 'color'];
  const modifierKeys = ['Control', 'Alt', 'AltGraph', 'Shift', 'Meta', 'Super', 'Hyper', 'CapsLock', 'NumLock'];
  const kind = function (element) {
    while (element && element.shadowRoot && element.shadowRoot.activeElement)
      element = element.shadowRoot.activeElement;
    if (!element)
      return '';
    if (element.isContentEditable)
      return 'field';
    switch (element.localName) {
    case 'textarea':
      return element.readOnly || element.disabled ? '' : 'field';
    case 'input':
      if (textTypes.indexOf(element.type) >= 0)
        return element.readOnly || element.disabled ? '' : 'field';
      return controlTypes.indexOf(element.type) >= 0 && !element.disabled ? 'control' : '';
    case 'button':
      return element.disabled ? '' : 'control';
    case 'summary':
      return 'control';
    case 'a':
    case 'area':
      return element.hasAttribute('href') ? 'control' : '';
    default:
      return '';
    }
  };
  const focused = function () {
    return kind(document.activeElement) || (document.queryCommandEnabled('insertText') ? 'field' : '');
  };
  let press = null;
  let told = null; // what this frame last told of its focus
  const tellFocus = function (now, prefix) {
    told = now;
    channel.postMessage(prefix + now);
  };
  const tell = function (pressed) {
    const now = focused();
    if (pressed && !pressed.told && now === 'field') {
      pressed.told = true;
      channel.postMessage('press on field');
    }
    tellFocus(now, '');
  };
  window.addEventListener('pointerdown', function (event) {
    if (!event.isTrusted)
      return;
    const pressed = press = {told: kind(event.composedPath()[0]) === 'field'};
    if (pressed.told)
      channel.postMessage('press on field');
    setTimeout(function () { if (press === pressed) press = null; });
  }, true);
  window.addEventListener('focusin', function (event) {
    if (!event.isTrusted)
      return;
    const pressed = press;
    tell(pressed);
    // A field in a closed tree takes the selection only once its focus events are over.
    if (!kind(document.activeElement))
      setTimeout(function () { if (document.hasFocus()) tell(pressed); });
  }, true);
  window.addEventListener('focusout', function (event) {
    if (event.isTrusted)
      tellFocus('', '');
  }, true);
  window.addEventListener('keydown', function (event) {
    if (!event.isTrusted)
      return;
    // Chords, Return and Space are told each; other keys only where what has the focus changed
    // unseen.
    const now = focused();
    if ((event.ctrlKey || event.altKey) && modifierKeys.indexOf(event.key) < 0)
      tellFocus(now, 'chord ');
    else if (event.key === 'Enter' || event.key === ' ')
      tellFocus(now, 'key ');
    else if (now !== told)
      tellFocus(now, '');
  }, true);
})();)JS";

PageTyping* of(gpointer view)
{
    return static_cast<PageTyping*>(g_object_get_data(G_OBJECT(view), attachedKey));
}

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
                                PageTyping* typing = of(view);
                                if (!typing || !jsc_value_is_string(value))
                                    return;
                                char* text = jsc_value_to_string(value);
                                std::string_view told = text;
                                if (told == pressOnField) {
                                    PageActivation::pressFocusedField(WEBKIT_WEB_VIEW(view));
                                } else {
                                    const bool key = told.starts_with(keyPrefix);
                                    const bool chord = told.starts_with(chordPrefix);
                                    told.remove_prefix(key ? keyPrefix.size() : chord ? chordPrefix.size() : 0);
                                    typing->setFieldFocused(told == "field");
                                    if (key)
                                        PageActivation::keyReached(WEBKIT_WEB_VIEW(view), told == "control");
                                    else if (chord)
                                        PageActivation::chordReached(WEBKIT_WEB_VIEW(view));
                                }
                                g_free(text);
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
                             static_cast<PageTyping*>(data)->setFieldFocused(false);
                     }),
                     typing);
    g_signal_connect(view, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
                         static_cast<PageTyping*>(data)->setFieldFocused(false);
                     }),
                     typing);
}

bool PageTyping::fieldFocused(GtkWidget* widget)
{
    if (!WEBKIT_IS_WEB_VIEW(widget))
        return false;
    const PageTyping* typing = of(widget);
    return typing && typing->m_fieldFocused;
}

void PageTyping::setFieldFocused(bool focused)
{
    if (std::exchange(m_fieldFocused, focused) != focused)
        changed().emit();
}

} // namespace kovi
