#include "tray/tray_service.h"

#include <cstdio>

#include "tray/keep_playing.h"

namespace talvane::tray {

inline constexpr std::string_view kMinimizedNotice =
    "This desktop shows no tray icon, so closing the window minimises it and your character keeps playing. "
    "To quit, switch off \u201cKeep playing when the window is closed\u201d in the settings, then close the window.";

CloseAction close_action(const Leaving& leaving, const Background& background, bool tray_shown) {
  if (leaving.finished.load()) return CloseAction::Close;
  // A second close while a leave is under way goes through start_leaving again, which is a
  // no-op then: the window stays until the leave ends.
  if (!background.keep_playing.load() || leaving.started.load()) return CloseAction::StartLeaving;
  // Hiding without an icon to come back by would leave the player with no window and no way
  // to quit.
  return tray_shown ? CloseAction::Hide : CloseAction::Minimize;
}

bool exit_may_proceed(const Leaving& leaving) { return leaving.finished.load(); }

Service::Service(Leaving& leaving, Background& background, Shell& shell, std::filesystem::path keep_playing_file,
                 TrayFactory factory)
    : leaving_(leaving),
      background_(background),
      shell_(shell),
      keep_playing_file_(std::move(keep_playing_file)),
      factory_(std::move(factory)),
      leave_(leaving, shell) {}

void Service::set_up(bool tray_host_present) {
  background_.keep_playing.store(read_keep_playing(keep_playing_file_));
  host_present_ = tray_host_present;
  build_tray();
}

void Service::build_tray() {
  {
    std::lock_guard lock(background_.tray_lock);
    if (background_.tray) return;
  }
  if (!host_present_) {
    // The indicator library (and all it pulls in) is not even loaded until someone shows trays.
    std::fprintf(stderr, "No tray icon: no application-indicator service is running\n");
    std::fflush(stderr);
    return;
  }
  TrayActions actions{[this] { shell_.show_main_window(); }, [this] { leave_.start(); }};
  auto built = factory_(std::move(actions), background_.keep_playing.load());
  if (auto* error = std::get_if<std::string>(&built)) {
    std::fprintf(stderr, "No tray icon: %s\n", error->c_str());
    std::fflush(stderr);
    return;
  }
  std::lock_guard lock(background_.tray_lock);
  background_.tray = std::get<std::shared_ptr<TrayIcon>>(std::move(built));
}

void Service::tray_host_changed(bool present) {
  const bool was = host_present_;
  host_present_ = present;
  if (present && !was) build_tray();
}

bool Service::tray_shown() const {
  std::lock_guard lock(background_.tray_lock);
  return background_.tray && host_present_ && background_.keep_playing.load();
}

void Service::set_keep_playing(bool on) {
  const bool was = background_.keep_playing.exchange(on);
  {
    std::lock_guard lock(background_.tray_lock);
    if (background_.tray) background_.tray->set_visible(on);
  }
  if (was != on) write_keep_playing(keep_playing_file_, on);
  if (!on) shell_.show_main_window();
}

void Service::show_status(const std::optional<std::string>& name) {
  const auto status = status_for(name);
  std::lock_guard lock(background_.tray_lock);
  if (background_.tray) background_.tray->show_status(status);
}

CloseAction Service::on_close_requested() {
  const auto action = close_action(leaving_, background_, tray_shown());
  if (action == CloseAction::StartLeaving) leave_.start();
  if (action == CloseAction::Minimize && !told_about_minimizing_) {
    told_about_minimizing_ = true;
    shell_.show_notice(kMinimizedNotice);
  }
  return action;
}

bool Service::on_exit_without_code() {
  if (exit_may_proceed(leaving_)) return true;
  leave_.start();
  return false;
}

void Service::register_commands(bridge::CommandChannel& commands) {
  using bridge::ArgSpec;
  using bridge::ArgType;
  using bridge::Reply;
  constexpr std::string_view kService = "tray";

  commands.add(kService, "keep_playing_set", {ArgSpec{"on", ArgType::Boolean}}, [this](const nlohmann::json& args, Reply reply) {
    set_keep_playing(args.at("on").get<bool>());
    reply.resolve();
  });
  commands.add(kService, "tray_status", {ArgSpec{"name", ArgType::TextOrNull, /*optional=*/true}},
               [this](const nlohmann::json& args, Reply reply) {
                 std::optional<std::string> name;
                 if (args.contains("name") && args.at("name").is_string()) name = args.at("name").get<std::string>();
                 show_status(name);
                 reply.resolve();
               });
  commands.add(kService, "leaving_done", {}, [this](const nlohmann::json&, Reply reply) {
    // Answer first: the exit request only ends the loop on its next turn, and the page should
    // not see its last command fail.
    reply.resolve();
    leave_.finish();
  });
}

}  // namespace talvane::tray
