/*
 * Answers the custom scheme's requests from an AssetStore. register_scheme installs a callback
 * that hands each request and the store to answer, which resolves the path, decompresses the asset
 * and replies with status 200, a type chosen by extension and "no-cache". For the index page it
 * first makes a nonce, injects the click handler with it and sends a Content-Security-Policy that
 * names the same nonce along with the recorded script hashes. A path that resolves to nothing, or
 * an asset that fails to decompress, finishes the request with an error instead.
 */
#include "content/scheme.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "content/csp.h"
#include "content/mime.h"

namespace talvane::content {
namespace {

// Links that ask for a new window (their own or the base target, or Ctrl/Shift held) and use a
// scheme the desktop should handle go to the external opener instead of replacing the game.
constexpr std::string_view kClickHandler = R"JS((function () {
  var schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  document.addEventListener('click', function (e) {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    var path = e.composedPath ? e.composedPath() : [];
    var link = null;
    for (var i = 0; i < path.length; i++) {
      if (path[i] && path[i].tagName === 'A') { link = path[i]; break; }
    }
    if (!link || !link.href) return;
    var base = document.querySelector('base[target]');
    var target = link.getAttribute('target') || (base ? base.getAttribute('target') : '');
    if (target !== '_blank' && !e.ctrlKey && !e.shiftKey) return;
    var url;
    try { url = new URL(link.href, document.baseURI); } catch (_) { return; }
    if (schemes.indexOf(url.protocol) < 0) return;
    e.preventDefault();
    // Through the host's relay, the page's only road to the host; the answer is not awaited.
    document.dispatchEvent(new CustomEvent('talvane-host-command', {
      detail: JSON.stringify({ id: 'click', cmd: 'shell:open', args: { url: url.href } }),
    }));
  });
})();)JS";

// Unrefs on scope exit, so the stream and response references that answer owns are dropped after
// the request is finished, on every return path.
struct GObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

// Both missing and damaged content are reported under the same G_IO_ERROR_NOT_FOUND code; only the
// message tells them apart.
void fail(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void answer(WebKitURISchemeRequest* request, const AssetStore& store) {
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is resolved as "/".
  const auto resolved = store.resolve(raw_path ? raw_path : "/");
  if (!resolved.asset) return fail(request, "The application's content is missing.");
  auto body = AssetStore::decompress(*resolved.asset);
  if (!body) return fail(request, "The application's content is damaged.");

  SoupMessageHeaders* raw_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (resolved.is_index) {
    // One nonce per load, used both in the injected tag and in the policy; if they differed, the
    // browser would block the injected handler.
    const auto nonce = make_nonce();
    *body = inject_into_index(*body, nonce);
    const auto policy = content_security_policy(embedded_script_hashes(), nonce);
    soup_message_headers_append(raw_headers, "Content-Security-Policy", policy.c_str());
  }
  soup_message_headers_append(raw_headers, "Cache-Control", "no-cache");

  // Read before the move below, which empties body.
  const auto size = static_cast<gint64>(body->size());
  // The body moves into a heap string that the GBytes frees through its callback, so the bytes
  // live as long as the GBytes without being copied.
  auto* bytes = new std::string(std::move(*body));
  GBytes* data = g_bytes_new_with_free_func(bytes->data(), bytes->size(),
                                            [](gpointer p) { delete static_cast<std::string*>(p); }, bytes);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(data));
  // The memory stream keeps its own reference, so this one can go now.
  g_bytes_unref(data);
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  const std::string type(mime_type_for(resolved.asset->path));
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_http_headers(response.get(), raw_headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

std::string_view click_handler_script() { return kClickHandler; }

// Matches on a lowercased copy but inserts into the original; the positions agree because the
// lowercasing maps one byte to one byte. For "<html><HEAD lang=x>", "<head" is found at 6 and its
// '>' at 18, so the tag goes in at 19. With no "<head…>" the tag is put before the whole page.
std::string inject_into_index(std::string_view html, std::string_view nonce) {
  std::string tag = "<script nonce=\"";
  tag += nonce;
  tag += "\">";
  tag += kClickHandler;
  tag += "</script>";
  std::string lower(html);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string out(html);
  const auto head = lower.find("<head");
  const auto head_end = head == std::string::npos ? std::string::npos : lower.find('>', head);
  if (head_end == std::string::npos) return tag + out;
  out.insert(head_end + 1, tag);
  return out;
}

// The store is lent as user data with no destroy notify, so the context never frees it; the
// const_cast only fits the gpointer parameter, and answer reads the store as const.
void register_scheme(WebKitWebContext* context, const AssetStore& store) {
  const std::string scheme(kScheme);
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(),
      [](WebKitURISchemeRequest* request, gpointer data) {
        answer(request, *static_cast<const AssetStore*>(data));
      },
      const_cast<AssetStore*>(&store), nullptr);
  auto* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace talvane::content
