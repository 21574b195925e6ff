#pragma once
// The leaving handshake: the page is told to leave the realm and answers; the host exits when it
// does, or 1.5 s after telling it, whichever comes first.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "bridge/shell.h"

namespace talvane::tray {

inline constexpr std::chrono::nanoseconds kLeavingTimeout = std::chrono::seconds(1) + std::chrono::nanoseconds(500'000'000);

// The managed record of the leave, one per run.
struct Leaving {
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
};

// start_leaving and finish_leaving over one record. The time-limit thread belongs to this object
// and is stopped and joined when it goes, so it can never call into a shell that is gone; an
// exit that skips the leave (the restart after an update) simply ends the object first.
class Leave {
 public:
  Leave(Leaving& record, Shell& shell, std::chrono::nanoseconds timeout = kLeavingTimeout);
  ~Leave();
  Leave(const Leave&) = delete;
  Leave& operator=(const Leave&) = delete;

  // Main thread. Starts at most one leave per run.
  void start();
  // Any thread. Requests the exit exactly once.
  void finish();

 private:
  Leaving& record_;
  Shell& shell_;
  std::chrono::nanoseconds timeout_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::mutex lock_;
  std::condition_variable_any wake_;
  std::jthread timer_;
};

}  // namespace talvane::tray
