#pragma once
// What the host's services need from the window shell, as a small interface so that services
// neither include the app nor need a window in their tests.
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace talvane {

class Shell {
 public:
  virtual ~Shell() = default;
  // Sends a host event to the page; `done` learns whether it could be delivered. Main thread.
  virtual void emit_event(std::string_view name, const nlohmann::json& payload,
                          std::function<void(bool delivered)> done) = 0;
  // Ends the run with this status. Safe from any thread.
  virtual void request_exit(int status) = 0;
  // Unminimizes, shows and focuses the main window, if there is one. Main thread.
  virtual void show_main_window() = 0;
  // Tells the player something about the window itself, once, where they will see it when they
  // come back to it. Main thread.
  virtual void show_notice(std::string_view text) = 0;
};

}  // namespace talvane
