#include "game/connection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <variant>
#include <cstring>
#include <thread>

#include "config.h"
#include "game/stream_decoder.h"

namespace talvane::game {
namespace {

std::string system_error_text(int error) { return std::strerror(error); }

void close_quietly(int fd) {
  // Linux closes the descriptor even when close reports EINTR; retrying could close another.
  ::close(fd);
}

// Connects within the time limit; the socket comes back blocking. Returns the descriptor or the
// system's error text.
std::variant<int, std::string> connect_within(const addrinfo& address, std::chrono::steady_clock::time_point deadline) {
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
  if (fd < 0) return system_error_text(errno);
  int rc;
  do {
    rc = ::connect(fd, address.ai_addr, address.ai_addrlen);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 && errno != EINPROGRESS) {
    const int error = errno;
    close_quietly(fd);
    return system_error_text(error);
  }
  if (rc != 0) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        close_quietly(fd);
        return system_error_text(ETIMEDOUT);
      }
      pollfd waiting{fd, POLLOUT, 0};
      const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) {
        const int error = errno;
        close_quietly(fd);
        return system_error_text(error);
      }
      if (ready == 0) continue;  // the deadline check above ends it
      break;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) {
      close_quietly(fd);
      return system_error_text(error);
    }
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close_quietly(fd);
    return system_error_text(error);
  }
  return fd;
}

void read_until_closed(std::shared_ptr<Game> held, int fd, std::uint64_t generation, const EventSink& sink) {
  Game& game = *held;
  StreamDecoder decoder;
  std::string buffer(kReadBufferBytes, '\0');
  for (;;) {
    const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (got > 0) {
      if (!is_current(game, generation)) break;
      auto text = decoder.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
      if (!text.empty()) sink(generation, "game-data", std::move(text));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (!is_current(game, generation)) break;
    if (got == 0) {
      // A character the server cut off at its close is given as its bytes, not dropped.
      if (auto tail = decoder.finish(); !tail.empty()) sink(generation, "game-data", std::move(tail));
      sink(generation, "game-close", nullptr);
    } else {
      sink(generation, "game-error", nullptr);
    }
    break;
  }
  close_quietly(fd);
}

}  // namespace

Stream::~Stream() { close_quietly(fd_); }

void Stream::shut_down() { ::shutdown(fd_, SHUT_RDWR); }

std::optional<std::string> Stream::send_all(std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL: a peer that has gone must give an error here, not kill the app with SIGPIPE.
    const ssize_t sent = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0) return system_error_text(errno);
    if (sent == 0) return std::string("The game connection accepted no bytes.");
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return std::nullopt;
}

std::variant<int, std::string> connect_first(const addrinfo* addresses, std::chrono::steady_clock::time_point deadline) {
  // A realm host may answer on only one of its addresses (an IPv6 address with no route, say):
  // each is tried in the resolver's order until one connects, all within the one time limit.
  std::variant<int, std::string> connected = system_error_text(ETIMEDOUT);
  for (const addrinfo* address = addresses; address; address = address->ai_next) {
    connected = connect_within(*address, deadline);
    if (std::holds_alternative<int>(connected) || std::chrono::steady_clock::now() >= deadline) break;
  }
  return connected;
}

bool accepts_endpoint(std::string_view host, unsigned port) {
  return port == config::kGamePort && (host == config::kRealmHostMain || host == config::kRealmHostTest);
}

bool is_current(Game& game, std::uint64_t generation) {
  std::lock_guard lock(game.generation_lock);
  return game.generation == generation;
}

std::optional<std::string> connect(const std::shared_ptr<Game>& held, const std::string& host, unsigned port,
                                   EventSink sink) {
  Game& game = *held;
  if (!accepts_endpoint(host, port)) return "Unsupported game server " + host + ":" + std::to_string(port);

  std::uint64_t generation;
  {
    std::lock_guard lock(game.generation_lock);
    generation = ++game.generation;
  }
  std::shared_ptr<Stream> previous;
  {
    std::lock_guard lock(game.stream_lock);
    previous = std::move(game.stream);
  }
  if (previous) previous->shut_down();
  previous.reset();

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(config::kGamePort);
  const int resolved = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (resolved != 0) return resolved == EAI_SYSTEM ? system_error_text(errno) : std::string(::gai_strerror(resolved));
  if (!found) return std::string("The game server's address could not be found.");
  auto connected = connect_first(found, std::chrono::steady_clock::now() + kConnectTimeout);
  ::freeaddrinfo(found);
  if (auto* error = std::get_if<std::string>(&connected)) return *error;
  const int fd = std::get<int>(connected);

  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // a failure only costs latency

  auto stream = std::make_shared<Stream>(fd);
  const int reader_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (reader_fd < 0) return system_error_text(errno);  // the stream closes its handle

  {
    std::lock_guard lock(game.stream_lock);
    if (game.stream) game.stream->shut_down();
    game.stream = stream;
  }
  try {
    std::thread(read_until_closed, held, reader_fd, generation, std::move(sink)).detach();
  } catch (const std::system_error& error) {
    close_quietly(reader_fd);
    std::lock_guard lock(game.stream_lock);
    if (game.stream == stream) game.stream.reset();
    return std::string(error.what());
  }
  return std::nullopt;
}

std::optional<std::string> write(Game& game, std::string_view data) {
  // Held for the whole send so two writes never interleave on the wire.
  std::lock_guard lock(game.stream_lock);
  if (!game.stream) return std::string("Not connected to the game.");
  return game.stream->send_all(data);
}

}  // namespace talvane::game
