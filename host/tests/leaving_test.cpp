#include "tray/leaving.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace talvane::tray {
namespace {

using namespace std::chrono_literals;

// A shell whose event delivery is answered at once, or held until the test answers it.
class FakeShell : public Shell {
 public:
  enum class Delivery { Delivered, Undeliverable, Held };
  explicit FakeShell(Delivery delivery = Delivery::Delivered) : delivery_(delivery) {}
  void emit_event(std::string_view name, const nlohmann::json&, std::function<void(bool)> done) override {
    events.emplace_back(name);
    if (delivery_ == Delivery::Held) held = std::move(done);
    else done(delivery_ == Delivery::Delivered);
  }
  void request_exit(int status) override {
    exits.fetch_add(1);
    last_status = status;
  }
  void show_main_window() override {}
  void show_notice(std::string_view) override {}

  std::vector<std::string> events;
  std::function<void(bool)> held;
  std::atomic<int> exits{0};
  std::atomic<int> last_status{-1};

 private:
  Delivery delivery_;
};

bool wait_for(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(10ms);
  return done();
}

TEST(Leaving, QuittingTwiceSendsOneEventAndExitsOnce) {
  Leaving record;
  FakeShell shell;
  Leave leave(record, shell);
  leave.start();
  leave.start();
  EXPECT_EQ(shell.events, std::vector<std::string>{"talvane-leaving"});
  leave.finish();  // the page answered
  leave.finish();  // and answered again
  EXPECT_EQ(shell.exits.load(), 1);
  EXPECT_EQ(shell.last_status.load(), 0);
}

TEST(Leaving, UndeliverableEventExitsAtOnce) {
  Leaving record;
  FakeShell shell(FakeShell::Delivery::Undeliverable);
  Leave leave(record, shell);
  leave.start();
  EXPECT_EQ(shell.exits.load(), 1);
  EXPECT_TRUE(record.finished.load());
}

TEST(Leaving, SilentPageStillExitsAfterTheTimeLimit) {
  Leaving record;
  FakeShell shell;
  Leave leave(record, shell, 20ms);
  leave.start();
  EXPECT_TRUE(wait_for([&] { return shell.exits.load() == 1; }));
  EXPECT_TRUE(record.finished.load());
}

TEST(Leaving, DoneWithoutALeaveExitsAtOnce) {
  Leaving record;
  FakeShell shell;
  Leave leave(record, shell);
  leave.finish();
  EXPECT_EQ(shell.exits.load(), 1);
  EXPECT_TRUE(shell.events.empty());
}

TEST(Leaving, DoneAfterTheTimerFiredDoesNotExitAgain) {
  Leaving record;
  FakeShell shell;
  Leave leave(record, shell, 1ms);
  leave.start();
  ASSERT_TRUE(wait_for([&] { return shell.exits.load() == 1; }));
  leave.finish();
  EXPECT_EQ(shell.exits.load(), 1);
}

// The restart after an update ends the run without the leave: whatever the leave had under way
// must not call into the shell once the leave is gone.
TEST(Leaving, AnExitThatSkipsTheLeaveCancelsItsTimer) {
  Leaving record;
  FakeShell shell;
  auto leave = std::make_unique<Leave>(record, shell, 30ms);
  leave->start();
  leave.reset();
  std::this_thread::sleep_for(120ms);  // well past the time limit
  EXPECT_EQ(shell.exits.load(), 0);
  EXPECT_FALSE(record.finished.load());
}

TEST(Leaving, ADeliveryReportAfterTheLeaveIsGoneIsIgnored) {
  Leaving record;
  FakeShell shell(FakeShell::Delivery::Held);
  auto leave = std::make_unique<Leave>(record, shell);
  leave->start();
  leave.reset();
  ASSERT_TRUE(shell.held);
  shell.held(false);
  EXPECT_EQ(shell.exits.load(), 0);
}

// The timer firing as the leave ends: either the exit was requested before the end or not at
// all, never after, and never twice.
TEST(Leaving, TheTimerAndTheEndRaceSafely) {
  for (int round = 0; round < 200; ++round) {
    Leaving record;
    FakeShell shell;
    {
      Leave leave(record, shell, std::chrono::microseconds(round * 5));
      leave.start();
      if (round % 2) std::this_thread::sleep_for(std::chrono::microseconds(round * 5));
    }
    const int at_end = shell.exits.load();
    EXPECT_LE(at_end, 1);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    EXPECT_EQ(shell.exits.load(), at_end) << "round " << round;
  }
}

}  // namespace
}  // namespace talvane::tray
