#pragma once
// The native game connection: plain TCP from the host to a realm's game port, one at a time,
// each read by a thread of its own. The realm's text goes out as events; stale connections
// (replaced by a newer connect) fall silent.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

struct addrinfo;

namespace talvane::game {

class Stream;

// The managed record of the native game connection. Readers hold it by shared pointer, so it
// outlives every reader thread whatever order the process ends in.
struct Game {
  std::mutex generation_lock;
  std::uint64_t generation = 0;
  std::mutex stream_lock;
  std::shared_ptr<Stream> stream;
};

inline constexpr std::chrono::seconds kConnectTimeout{15};
inline constexpr std::size_t kReadBufferBytes = 16384;

// An open connection; closed when the last holder lets go.
class Stream {
 public:
  explicit Stream(int fd) : fd_(fd) {}
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Wakes the connection's reader (it sees the end of its stream) before the handle goes.
  void shut_down();
  // Sends every byte, or says why not (the system's text).
  std::optional<std::string> send_all(std::string_view data);

 private:
  int fd_;
};

// Called on a reader thread with the generation that reader was started with: `game-data` with
// the decoded text, `game-close` and `game-error` with null.
using EventSink = std::function<void(std::uint64_t generation, std::string_view name, const nlohmann::json& payload)>;

// Only the two realm hosts, on the game port.
bool accepts_endpoint(std::string_view host, unsigned port);

// game_connect: ends the current connection (its reader falls silent), connects within 15 s, trying
// each resolved address in the resolver's order (IPv6 and IPv4 alike) within that one limit, and
// starts the new one's reader. Blocks: call off the main thread. Returns the error text.
std::optional<std::string> connect(const std::shared_ptr<Game>& game, const std::string& host, unsigned port,
                                   EventSink sink);

// game_write: all of `data` on the current connection, never interleaved with another write.
std::optional<std::string> write(Game& game, std::string_view data);

// Connects to the first of `addresses`, tried in order, that answers before `deadline`; the
// descriptor (blocking) or the last error's text.
std::variant<int, std::string> connect_first(const addrinfo* addresses, std::chrono::steady_clock::time_point deadline);

// Whether events of this generation are still wanted (no newer connect since).
bool is_current(Game& game, std::uint64_t generation);

}  // namespace talvane::game
