#include "tray/leaving.h"

namespace talvane::tray {

Leave::Leave(Leaving& record, Shell& shell, std::chrono::nanoseconds timeout)
    : record_(record), shell_(shell), timeout_(timeout) {}

Leave::~Leave() {
  *alive_ = false;
  // jthread's own destructor asks the timer to stop and joins it; the wait below wakes on that.
  timer_ = std::jthread();
}

void Leave::start() {
  if (record_.started.exchange(true)) return;
  std::weak_ptr<bool> alive = alive_;
  shell_.emit_event("talvane-leaving", nullptr, [this, alive](bool delivered) {
    if (!delivered && !alive.expired() && *alive.lock()) finish();
  });
  // The timer starts as the event goes out, not when its delivery is confirmed: a hung web
  // process may never confirm, and the app must still quit.
  timer_ = std::jthread([this](std::stop_token stop) {
    std::unique_lock lock(lock_);
    wake_.wait_for(lock, stop, timeout_, [] { return false; });
    if (stop.stop_requested()) return;
    lock.unlock();
    finish();
  });
}

void Leave::finish() {
  if (record_.finished.exchange(true)) return;
  shell_.request_exit(0);
}

}  // namespace talvane::tray
