#pragma once
#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "content/asset_store.h"

namespace talvane::content {

// Our own URL scheme, answered from the asset table.
inline constexpr std::string_view kScheme = "talvane";
inline constexpr std::string_view kClientBase = "talvane://app/";
inline constexpr std::string_view kStartUrl = "talvane://app/index.html";

// Registers the scheme on the context (secure and CORS-enabled: WebKitGTK otherwise bypasses a
// custom scheme on top-level loads). The store must outlive the context.
void register_scheme(WebKitWebContext* context, const AssetStore& store);

// The index page as served: the click handler is injected right after <head> with `nonce`.
std::string inject_into_index(std::string_view html, std::string_view nonce);

// The injected click handler that sends external links to the desktop's browser.
std::string_view click_handler_script();

}  // namespace talvane::content
