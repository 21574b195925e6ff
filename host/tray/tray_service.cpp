#include "tray/tray_service.h"

#include <cstdio>

#include "app/application.h"
#include "tray/keep_playing.h"
#include "tray/leaving.h"

namespace talvane::tray {

void set_up(Records& records, Shell& shell, const std::filesystem::path& keep_playing_path, const TrayFactory& factory) {
  const bool keep_playing = read_keep_playing(keep_playing_path);
  records.background.keep_playing.store(keep_playing);

  TrayActions actions{[&shell] { shell.show_main_window(); }, [&records, &shell] { start_leaving(records, shell); }};
  auto built = factory(std::move(actions), keep_playing);
  if (auto* error = std::get_if<std::string>(&built)) {
    std::fprintf(stderr, "No tray icon: %s\n", error->c_str());
    std::fflush(stderr);
    return;
  }
  std::lock_guard lock(records.background.tray_lock);
  records.background.tray = std::get<std::shared_ptr<TrayIcon>>(std::move(built));
}

void set_keep_playing(Records& records, Shell& shell, const std::filesystem::path& keep_playing_path, bool on) {
  const bool was = records.background.keep_playing.exchange(on);
  {
    std::lock_guard lock(records.background.tray_lock);
    if (records.background.tray) records.background.tray->set_visible(on);
  }
  if (was != on) write_keep_playing(keep_playing_path, on);
  if (!on) shell.show_main_window();
}

void show_tray_status(Records& records, const std::optional<std::string>& name) {
  const auto status = status_for(name);
  std::lock_guard lock(records.background.tray_lock);
  if (records.background.tray) records.background.tray->show_status(status);
}

void register_service(Application& app) {
  using bridge::ArgSpec;
  using bridge::ArgType;
  using bridge::Reply;
  Records& records = app.records();
  auto& commands = app.commands();

  commands.add("keep_playing_set", {ArgSpec{"on", ArgType::Boolean}}, [&records, &app](const nlohmann::json& args, Reply reply) {
    set_keep_playing(records, app, keep_playing_file(), args.at("on").get<bool>());
    reply.resolve();
  });
  commands.add("tray_status", {ArgSpec{"name", ArgType::TextOrNull, /*optional=*/true}},
               [&records](const nlohmann::json& args, Reply reply) {
                 std::optional<std::string> name;
                 if (args.contains("name") && args.at("name").is_string()) name = args.at("name").get<std::string>();
                 show_tray_status(records, name);
                 reply.resolve();
               });
  commands.add("leaving_done", {}, [&records, &app](const nlohmann::json&, Reply reply) {
    // Answer first: the exit request only ends the loop on its next turn, and the page should
    // not see its last command fail.
    reply.resolve();
    finish_leaving(records, app);
  });

  // Keep-playing is read before the first close can reach the close rule.
  app.on_loop_start([&records, &app] { set_up(records, app, keep_playing_file(), [](TrayActions actions, bool visible) {
      return build_indicator_tray(std::move(actions), visible);
    });
  });
}

}  // namespace talvane::tray
