/*
 * Delivers host events to the page by evaluating a script that dispatches a "talvane-host-event"
 * DOM event whose detail carries the name and payload. The optional callback learns whether the
 * evaluation succeeded.
 */
#include "bridge/events.h"

#include <webkit2/webkit2.h>

namespace talvane::bridge {

std::string event_script(std::string_view name, const nlohmann::json& payload) {
  // ASCII-only JSON is a safe script literal whatever the payload holds (quotes, U+2028, </script>).
  const nlohmann::json detail = {{"name", std::string(name)}, {"payload", payload}};
  const auto literal = detail.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  return "window.dispatchEvent(new CustomEvent('talvane-host-event', { detail: " + literal + " })); true";
}

void emit_event(WebKitWebView* view, std::string_view name, const nlohmann::json& payload,
                std::function<void(bool delivered)> done) {
  // With no view, done is told false at once and nothing is evaluated.
  if (!view) {
    if (done) done(false);
    return;
  }
  const auto script = event_script(name, payload);
  // The callback is boxed on the heap for the C async API. The completion handler takes ownership
  // and frees it.
  auto* callback = new std::function<void(bool)>(std::move(done));
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)>*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value) g_object_unref(value);
        // Delivered means the script ran without error. It does not mean any page listener handled
        // the event.
        const bool delivered = error == nullptr;
        if (error) g_error_free(error);
        // An empty done is allowed and is just skipped.
        if (*done) (*done)(delivered);
      },
      callback);
}

}  // namespace talvane::bridge
