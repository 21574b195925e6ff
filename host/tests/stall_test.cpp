// A key-store call waiting at an unlock prompt (run through with-secret-service.sh stalled, whose
// Secret Service never answers) holds back only the key store's own later calls: the leave, the
// tray and keep-playing go through meanwhile.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "bridge/command_channel.h"
#include "secrets/signin_store.h"
#include "tray/tray_service.h"

namespace talvane {
namespace {

class NoWindow : public Shell {
 public:
  void emit_event(std::string_view, const nlohmann::json&, std::function<void(bool)> done) override { done(true); }
  void request_exit(int) override { ++exits; }
  void show_main_window() override {}
  void show_notice(std::string_view) override {}
  int exits = 0;
};

TEST(HeldKeyStore, HoldsBackOnlyItsOwnCalls) {
  if (!std::getenv("TALVANE_STALLED_SECRET_SERVICE")) GTEST_SKIP() << "needs with-secret-service.sh stalled";
  bridge::CommandChannel channel;
  NoWindow shell;
  tray::Leaving leaving;
  tray::Background background;
  const auto dir = std::filesystem::temp_directory_path() / ("stall-" + std::to_string(::getpid()));
  tray::Service tray(leaving, background, shell, dir / "keep-playing",
                     [](tray::TrayActions, bool) -> std::variant<std::shared_ptr<tray::TrayIcon>, std::string> { return "none"; });
  secrets::register_commands(channel);
  tray.register_commands(channel);

  std::optional<bridge::Outcome> read, write, status, left;
  channel.dispatch("signin_keys_get", {{"realm", "main"}}, [&](bridge::Outcome o) { read = std::move(o); });
  channel.dispatch("signin_key_delete", {{"realm", "main"}}, [&](bridge::Outcome o) { write = std::move(o); });
  channel.dispatch("tray_status", {{"name", "Frodo"}}, [&](bridge::Outcome o) { status = std::move(o); });
  channel.dispatch("leaving_done", nlohmann::json::object(), [&](bridge::Outcome o) { left = std::move(o); });
  // Turn the loop for a while, as the window would while the prompt stays open.
  const gint64 until = g_get_monotonic_time() + 1'500'000;
  while (g_get_monotonic_time() < until) g_main_context_iteration(nullptr, FALSE), g_usleep(1000);

  ASSERT_TRUE(left && left->ok);
  EXPECT_EQ(shell.exits, 1) << "the leave went through";
  ASSERT_TRUE(status && status->ok);
  EXPECT_FALSE(read) << "the store never answered";
  EXPECT_FALSE(write) << "the key store's next call waits its turn";
  std::filesystem::remove_all(dir);
  // The worker stays blocked in the store; the process ends without it.
  std::fflush(stdout);
  std::_Exit(testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace
}  // namespace talvane
