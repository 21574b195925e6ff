#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

typedef struct _WebKitWebView WebKitWebView;

namespace talvane::bridge {

// The script that delivers a host event to the page (as a DOM event the page's channel hears).
std::string event_script(std::string_view name, const nlohmann::json& payload);

// Sends the event to the page; `done` learns whether the page ran the delivery.
void emit_event(WebKitWebView* view, std::string_view name, const nlohmann::json& payload,
                std::function<void(bool delivered)> done);

}  // namespace talvane::bridge
