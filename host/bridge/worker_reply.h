#pragma once
// Answers a command from work that may block (the credential store can sit behind an unlock
// prompt for as long as the player leaves it open; a connect can take 15 s). The work runs on a
// thread of its own and the answer crosses back to the main loop, so the window stays alive
// while the channel still holds every later command back until this one has answered.
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

#include "bridge/main_thread.h"
#include "bridge/command_channel.h"

namespace talvane {

inline void answer_from_worker(bridge::Reply reply, std::function<bridge::Outcome()> work) {
  auto pending = std::make_shared<bridge::Reply>(std::move(reply));
  try {
    std::thread([pending = std::move(pending), work = std::move(work)]() mutable {
      bridge::Outcome outcome = work();
      run_on_main_thread([pending = std::move(pending), outcome = std::move(outcome)]() mutable {
        if (outcome.ok) {
          pending->resolve(std::move(outcome.value));
        } else {
          pending->reject(std::move(outcome.error));
        }
      });
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the dropped reply rejects, and the channel moves on.
  }
}

}  // namespace talvane
