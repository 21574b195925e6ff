#include "tray/leaving.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace talvane::tray {
namespace {

class FakeShell : public Shell {
 public:
  explicit FakeShell(bool deliver) : deliver_(deliver) {}
  void emit_event(std::string_view name, const nlohmann::json&, std::function<void(bool)> done) override {
    events.emplace_back(name);
    done(deliver_);
  }
  void request_exit(int status) override {
    exits.fetch_add(1);
    last_status = status;
  }
  void show_main_window() override {}

  std::vector<std::string> events;
  std::atomic<int> exits{0};
  std::atomic<int> last_status{-1};

 private:
  bool deliver_;
};

bool wait_for(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

// Records and shell must outlive the detached timer, as in the real app.
Records& fresh_records() { return *new Records(); }

TEST(Leaving, QuittingTwiceSendsOneEventAndExitsOnce) {
  auto& records = fresh_records();
  auto& shell = *new FakeShell(true);
  start_leaving(records, shell);
  start_leaving(records, shell);
  EXPECT_EQ(shell.events, std::vector<std::string>{"talvane-leaving"});
  finish_leaving(records, shell);  // the page answered
  finish_leaving(records, shell);  // and the timer fires later
  EXPECT_EQ(shell.exits.load(), 1);
  EXPECT_EQ(shell.last_status.load(), 0);
}

TEST(Leaving, UndeliverableEventExitsAtOnce) {
  auto& records = fresh_records();
  auto& shell = *new FakeShell(false);
  start_leaving(records, shell);
  EXPECT_EQ(shell.exits.load(), 1);
  EXPECT_TRUE(records.leaving.finished.load());
}

TEST(Leaving, SilentPageStillExitsAfterTheTimeout) {
  auto& records = fresh_records();
  auto& shell = *new FakeShell(true);
  start_leaving(records, shell);
  EXPECT_EQ(shell.exits.load(), 0) << "the page gets its chance to answer first";
  EXPECT_TRUE(wait_for([&] { return shell.exits.load() == 1; }));
  EXPECT_TRUE(records.leaving.finished.load());
}

TEST(Leaving, DoneWithoutALeaveExitsAtOnce) {
  auto& records = fresh_records();
  auto& shell = *new FakeShell(true);
  finish_leaving(records, shell);
  EXPECT_EQ(shell.exits.load(), 1);
  EXPECT_TRUE(shell.events.empty());
}

}  // namespace
}  // namespace talvane::tray
