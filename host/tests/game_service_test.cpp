// The game's commands as the page sends them, over a channel with nothing else on it.
#include <gtest/gtest.h>

#include <glib.h>

#include "game/game_service.h"

namespace talvane::game {
namespace {

// A Shell with no window. Each event reports non-delivery through done(false), and the other
// requests do nothing.
class NoWindow : public Shell {
 public:
  void emit_event(std::string_view, const nlohmann::json&, std::function<void(bool)> done) override {
    if (done) done(false);
  }
  void request_exit(int) override {}
  void show_main_window() override {}
  void show_notice(std::string_view) override {}
};

bridge::Outcome call(bridge::CommandChannel& channel, const std::string& name, nlohmann::json args) {
  std::optional<bridge::Outcome> got;
  channel.dispatch(name, std::move(args), [&](bridge::Outcome o) { got = std::move(o); });
  // The answer comes from a worker thread through the main loop.
  for (int i = 0; i < 5000 && !got; ++i) g_main_context_iteration(nullptr, TRUE);
  return got.value_or(bridge::Outcome::failure("no answer"));
}

TEST(GameCommands, CheckTheirArgumentsAndAnswerWithTheExactTexts) {
  bridge::CommandChannel channel;
  NoWindow shell;
  register_commands(channel, std::make_shared<Game>(), shell);
  // Port 43303 passes the argument check but is refused by the game, which names the exact address
  // in its text.
  EXPECT_EQ(call(channel, "game_connect", {{"host", "127.0.0.1"}, {"port", 43303}}).error,
            "Unsupported game server 127.0.0.1:43303");
  // 43302.5 fails the port check, so the answer is the channel's argument text.
  EXPECT_EQ(call(channel, "game_connect", {{"host", "127.0.0.1"}, {"port", 43302.5}}).error,
            "Command game_connect: argument `port` must be an integer from 0 to 65535.");
  EXPECT_EQ(call(channel, "game_connect", {{"port", 43302}}).error, "Command game_connect is missing its argument `host`.");
  // With no connection made, a valid write answers "Not connected to the game."
  EXPECT_EQ(call(channel, "game_write", {{"data", "x"}}).error, "Not connected to the game.");
  EXPECT_EQ(call(channel, "game_write", {{"data", 1}}).error, "Command game_write: argument `data` must be a text.");
}

}  // namespace
}  // namespace talvane::game
