#pragma once
// The state records shared by the host's services for the whole run. They are touched from the
// main thread, the leaving timer and the game readers, hence the atomics and locks.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace talvane {

namespace game {
class Stream;  // the native game connection; defined by the game service
}
namespace tray {
class TrayIcon;  // the tray icon with its status item; defined by the tray service
}

struct Game {
  std::mutex generation_lock;
  std::uint64_t generation = 0;
  std::mutex stream_lock;
  std::shared_ptr<game::Stream> stream;
};

struct Leaving {
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
};

struct Background {
  std::mutex tray_lock;
  std::shared_ptr<tray::TrayIcon> tray;
  std::atomic<bool> keep_playing{true};
};

struct Records {
  Game game;
  Leaving leaving;
  Background background;
};

}  // namespace talvane
