/*
 * Adds the shell's built-in commands to the application's command channel under the "shell"
 * service. They open a link with the desktop's default handler once is_openable_url() accepts it,
 * flag an inactive window for attention and return the build version. A first-paint probe prints a
 * monotonic timestamp only when TALVANE_STARTUP_TRACE is set. Each handler settles its Reply by
 * resolving or rejecting it.
 */
#include "app/shell_commands.h"

#include <cstdio>
#include <ctime>

#include "bridge/build_version.h"
#include "config.h"

namespace talvane {

using bridge::ArgSpec;
using bridge::ArgType;
using bridge::Reply;

bool is_openable_url(std::string_view url) {
  GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  const std::string scheme = g_uri_get_scheme(uri);
  const bool has_host = g_uri_get_host(uri) != nullptr && *g_uri_get_host(uri) != '\0';
  g_uri_unref(uri);
  if (scheme == "http" || scheme == "https") return has_host;
  return scheme == "mailto" || scheme == "tel";
}

void register_shell_commands(Application& app) {
  auto& commands = app.commands();
  constexpr std::string_view kService = "shell";

  commands.add(kService, "shell:open", {ArgSpec{"url", ArgType::Text}}, [](const nlohmann::json& args, Reply reply) {
    const auto url = args["url"].get<std::string>();
    if (!is_openable_url(url)) return reply.reject("Not a link the desktop can open: " + url);
    GError* error = nullptr;
    // The desktop's default handler; the launch itself is quick, the browser starts on its own.
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
      std::string text = error ? error->message : "the link could not be opened";
      if (error) g_error_free(error);
      return reply.reject(text);
    }
    reply.resolve();
  });

  commands.add(kService, "window:request_attention", {}, [&app](const nlohmann::json&, Reply reply) {
    // Only an inactive window is flagged; the window's focus-in handler clears it again.
    if (app.window() && !gtk_window_is_active(app.window())) gtk_window_set_urgency_hint(app.window(), TRUE);
    reply.resolve();
  });

  commands.add(kService, "app:version", {}, [](const nlohmann::json&, Reply reply) {
    reply.resolve(std::string(build_version()));
  });

  // The start-up benchmark reads this line; nothing else depends on it.
  commands.add(kService, "app:first_paint", {}, [](const nlohmann::json&, Reply reply) {
    if (g_getenv("TALVANE_STARTUP_TRACE")) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      // The same format as the start-up floor, so the two can be compared; 3 s and 25 ns print
      // 3000000025.
      std::printf("first-paint-monotonic-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
      std::fflush(stdout);
    }
    reply.resolve();
  });
}

}  // namespace talvane
