#pragma once
// The one window with its web view, the desktop event loop, and the close and exit rules.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/close_rule.h"
#include "bridge/command_channel.h"
#include "bridge/shell.h"
#include "content/asset_store.h"

namespace talvane {

// What becomes of a navigation in the view.
enum class NavigationRule { Allow, OpenOnDesktop, Refuse };
NavigationRule navigation_rule(std::string_view uri, bool user_gesture);

struct Options {
  // Lets WebKitWebDriver drive our own window; only tests pass it.
  bool automation = false;
};

class Application final : public Shell {
 public:
  Application(const content::AssetStore& assets, Options options);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  bridge::CommandChannel& commands() { return commands_; }
  // Decides what closing the window and a bare exit request do; must outlive the run.
  void set_close_rule(CloseRule* rule) { close_rule_ = rule; }
  GtkWindow* window() const { return window_; }

  // Runs once when the event loop starts, after the window exists, in the order added.
  void on_loop_start(std::function<void()> step);

  // Runs the loop until an exit is allowed to proceed; returns the exit status.
  int run();

  void emit_event(std::string_view name, const nlohmann::json& payload,
                  std::function<void(bool delivered)> done) override;
  void request_exit(int status) override;
  void show_main_window() override;
  void show_notice(std::string_view text) override;

  // The session or a signal asks us to quit without a status: leave the realm first.
  void request_exit_without_code();

 private:
  void create_window();
  void exit_now(int status);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);

  CloseRule* close_rule_ = nullptr;
  const content::AssetStore& assets_;
  Options options_;
  bridge::CommandChannel commands_;
  std::vector<std::function<void()>> loop_start_steps_;
  GMainLoop* loop_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitUserContentManager* content_manager_ = nullptr;
  GtkWindow* window_ = nullptr;
  GtkWidget* box_ = nullptr;
  GtkWidget* notice_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::optional<int> exit_status_;
  std::vector<guint> signal_sources_;
};

}  // namespace talvane
