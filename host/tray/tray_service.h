#pragma once
// Keep-playing, the tray and the leaving handshake, as the page and the window drive them.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "bridge/command_channel.h"
#include "bridge/shell.h"
#include "tray/leaving.h"
#include "tray/tray_icon.h"

namespace talvane::tray {

// The managed record of the tray and keep-playing.
struct Background {
  std::mutex tray_lock;
  std::shared_ptr<TrayIcon> tray;
  std::atomic<bool> keep_playing{true};
};

using TrayFactory = std::function<std::variant<std::shared_ptr<TrayIcon>, std::string>(TrayActions, bool visible)>;

// What closing the main window does.
enum class CloseAction {
  Close,         // a leave has finished: let the window go
  Hide,          // keep playing behind the tray icon
  Minimize,      // keep playing, but there is no tray icon to come back by: stay in the task list
  StartLeaving,  // leave the realm first; the window closes when the leave finishes
};

CloseAction close_action(const Leaving& leaving, const Background& background, bool tray_shown);

// An exit request without a code (session end, signal) leaves the realm first, unless a leave
// has already finished. Exits with a code never reach this rule.
bool exit_may_proceed(const Leaving& leaving);

class Service {
 public:
  Service(Leaving& leaving, Background& background, Shell& shell, std::filesystem::path keep_playing_file,
          TrayFactory factory);
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // keep_playing_set, tray_status and leaving_done.
  void register_commands(bridge::CommandChannel& commands);

  // Once, when the loop starts: reads the keep-playing file, then builds the tray when an
  // indicator host is there (visible only while keep-playing is on). Without one it says why
  // on standard error and runs on; a host that comes later gets the tray then.
  void set_up(bool tray_host_present);
  // The desktop's indicator host came or went (a panel that starts after the app at login).
  void tray_host_changed(bool present);

  // keep_playing_set: swaps the flag, shows or hides the tray, persists a change (failures
  // ignored) and, when switched off, brings the window back so the player is never left with
  // neither a window nor a tray.
  void set_keep_playing(bool on);
  // tray_status: what the tray shows for the reported name; nothing when there is no tray.
  void show_status(const std::optional<std::string>& name);

  // The window's close rule; starts the leave when that is the answer. Main thread.
  CloseAction on_close_requested();
  // An exit request without a code; true when it may proceed now. Main thread.
  bool on_exit_without_code();

  // Whether the player can see a tray icon to come back by.
  bool tray_shown() const;

  Leave& leave() { return leave_; }

 private:
  void build_tray();

  Leaving& leaving_;
  Background& background_;
  Shell& shell_;
  std::filesystem::path keep_playing_file_;
  TrayFactory factory_;
  Leave leave_;
  bool host_present_ = false;
  bool told_about_minimizing_ = false;
};

}  // namespace talvane::tray
