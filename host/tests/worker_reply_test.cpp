/*
 * Tests that answer_from_worker runs a blocking command away from the GLib main loop while the
 * loop keeps iterating. It also checks that the channel hands answers back in dispatch order, even
 * when later commands finish first.
 */
#include "bridge/worker_reply.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace talvane {
namespace {

using bridge::Outcome;

// A credential store behind an open unlock prompt: the command blocks until the player answers.
// The main loop must keep turning meanwhile, and later commands must still wait their turn.
TEST(AnswerFromWorker, KeepsTheLoopTurningAndTheOrderKept) {
  bridge::CommandChannel channel;
  std::atomic<bool> prompt_open{true};
  // The worker polls the atomic until the main thread clears it, standing in for a prompt that is
  // still open.
  channel.add("store", "blocking", {}, [&](const nlohmann::json&, bridge::Reply reply) {
    answer_from_worker(std::move(reply), [&] {
      while (prompt_open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return Outcome::success("unlocked");
    });
  });
  // This command resolves on the spot during dispatch, yet the test expects its answer to wait
  // behind "blocking".
  channel.add("store", "quick", {}, [](const nlohmann::json&, bridge::Reply reply) { reply.resolve("quick"); });
  channel.add("store", "failing", {}, [](const nlohmann::json&, bridge::Reply reply) {
    answer_from_worker(std::move(reply), [] { return Outcome::failure("the store's own words"); });
  });

  std::vector<std::string> answers;
  // Failures get an "error: " prefix so that successes and failures compare in one ordered vector.
  const auto record = [&](Outcome o) { answers.push_back(o.ok ? o.value.get<std::string>() : "error: " + o.error); };
  channel.dispatch("blocking", nlohmann::json::object(), record);
  channel.dispatch("quick", nlohmann::json::object(), record);
  channel.dispatch("failing", nlohmann::json::object(), record);

  int turns = 0;
  // A 1 ms timeout counts loop turns. Reaching 20 shows the loop was never stuck behind the
  // sleeping worker.
  g_timeout_add(1, [](gpointer count) -> gboolean {
    ++*static_cast<int*>(count);
    return G_SOURCE_CONTINUE;
  }, &turns);
  while (turns < 20) g_main_context_iteration(nullptr, TRUE);
  EXPECT_TRUE(answers.empty()) << "nothing may overtake the blocked command";

  prompt_open = false;
  while (answers.size() < 3) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(answers, (std::vector<std::string>{"unlocked", "quick", "error: the store's own words"}));
  // The timeout source holds the address of a local, so it is removed before the test returns.
  g_source_remove_by_user_data(&turns);
}

}  // namespace
}  // namespace talvane
