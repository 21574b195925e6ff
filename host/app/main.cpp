// Composition: builds the records, the window and the services, and hands each what it needs.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/shell_commands.h"
#include "app/single_instance.h"
#include "bridge/build_version.h"
#include "config.h"
#include "content/asset_store.h"
#include "content/embedded.h"
#include "game/game_service.h"
#include "secrets/signin_store.h"
#include "tray/keep_playing.h"
#include "tray/tray_service.h"
#include "update/updater.h"

namespace {

bool take_flag(int& argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) {
      for (int j = i; j < argc - 1; ++j) argv[j] = argv[j + 1];
      --argc;
      return true;
    }
  }
  return false;
}

// The window's close rule is the tray service's: keep-playing and the leave live there.
class TrayCloseRule final : public talvane::CloseRule {
 public:
  explicit TrayCloseRule(talvane::tray::Service& tray) : tray_(tray) {}
  Window on_close_requested() override {
    switch (tray_.on_close_requested()) {
      case talvane::tray::CloseAction::Close: return Window::Close;
      case talvane::tray::CloseAction::Hide: return Window::Hide;
      case talvane::tray::CloseAction::Minimize: return Window::Minimize;
      case talvane::tray::CloseAction::StartLeaving: return Window::Keep;
    }
    return Window::Keep;
  }
  bool on_exit_without_code() override { return tray_.on_exit_without_code(); }

 private:
  talvane::tray::Service& tray_;
};

// Lets go of the single-instance name before the restart's exec, so the new copy claims it
// instead of finding it still held by the process it replaces.
void release_instance_name() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return;
  const std::string name = talvane::single_instance::bus_name(talvane::config::kIdentifier);
  GVariant* result = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", name.c_str()),
                                                 nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (result) g_variant_unref(result);
  g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  g_object_unref(bus);
}

std::shared_ptr<talvane::update::Updater> make_updater(const std::string& executable) {
  talvane::update::Settings settings;
  settings.site_origin = std::string(talvane::config::kSiteOrigin);
  settings.feed_url = settings.site_origin + std::string(talvane::config::kUpdateFeedPath);
  settings.public_key_setting = std::string(talvane::config::kUpdateKey);
  settings.require_https = !talvane::config::kDevelopmentBuild;
  settings.max_bytes = talvane::config::kUpdateMaxBytes;
  settings.stall_seconds = talvane::config::kUpdateStallSeconds;
  settings.executable = executable;
  settings.running_version = std::string(talvane::build_version());
  return std::make_shared<talvane::update::Updater>(std::move(settings));
}

int run(const talvane::Options& options, talvane::Application*& running, const std::vector<std::string>& arguments) {
  const talvane::content::AssetStore assets(talvane::content::embedded_assets());
  if (!assets.find(talvane::content::kIndexPath)) throw std::runtime_error("the asset table has no index page");

  // The records, in the order the host shares them. Each service is handed its own.
  auto game = std::make_shared<talvane::game::Game>();
  talvane::tray::Leaving leaving;
  talvane::tray::Background background;

  // Declared after the app, so every service (and the leave's timer thread) ends before it.
  talvane::Application app(assets, options);
  running = &app;
  talvane::tray::Service tray(leaving, background, app, talvane::tray::keep_playing_file(),
                              [](talvane::tray::TrayActions actions, bool visible) {
                                return talvane::tray::build_indicator_tray(std::move(actions), visible);
                              });
  TrayCloseRule close_rule(tray);
  app.set_close_rule(&close_rule);

  // The order services start in: the shell's own, the key store, the tray, the game.
  talvane::register_shell_commands(app);
  talvane::secrets::register_commands(app.commands());
  tray.register_commands(app.commands());
  talvane::game::register_commands(app.commands(), game, app);
  const std::string executable = talvane::update::running_executable();
  talvane::update::remove_leftovers(executable);
  talvane::update::register_commands(app.commands(), app, make_updater(executable),
                                     {executable, arguments, release_instance_name});

  // Keep-playing is read before the first close can reach the close rule.
  std::unique_ptr<talvane::tray::TrayHostWatch> watch;
  app.on_loop_start([&tray, &watch] {
    tray.set_up(talvane::tray::tray_host_present());
    watch = std::make_unique<talvane::tray::TrayHostWatch>([&tray](bool present) { tray.tray_host_changed(present); });
  });
  const int status = app.run();
  watch.reset();
  {
    // The icon's menu calls into the tray service; it goes first.
    std::lock_guard lock(background.tray_lock);
    background.tray.reset();
  }
  app.set_close_rule(nullptr);
  running = nullptr;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A restart after an update starts the new file with exactly these arguments.
  const std::vector<std::string> arguments(argv, argv + argc);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", std::string(talvane::build_version()).c_str());
    return 0;
  }
  talvane::Options options;
  options.automation = take_flag(argc, argv, "--automation");

  // The DMA-BUF renderer shows blank windows on some GPUs and, measured here, costs about twice
  // the start-up time and 70 MB more memory for a text game. A user's own setting wins.
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);

  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("Failed to initialize gtk backend!\n", stderr);
    return 1;
  }

  talvane::Application* running = nullptr;
  talvane::single_instance::Guard guard([&running] {
    if (running) running->show_main_window();
  });
  const auto claim = guard.claim(talvane::config::kIdentifier, argc, argv);
  switch (claim.role) {
    case talvane::single_instance::Role::Forwarded: return 0;
    case talvane::single_instance::Role::ForwardFailed:
      // The running copy owns the name but does not answer; a second window would split the
      // player's session in two, so this copy gives up.
      std::fprintf(stderr, "%s\n", claim.error.c_str());
      return 1;
    case talvane::single_instance::Role::Unguarded:
      std::fprintf(stderr, "Running without the single-instance guard: %s\n", claim.error.c_str());
      break;
    case talvane::single_instance::Role::Primary: break;
  }

  try {
    return run(options, running, arguments);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error while running Talvane\n%s\n", error.what());
    return 1;
  }
}
