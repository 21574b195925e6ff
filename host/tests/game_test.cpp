/*
 * Tests the game link in two layers: StreamDecoder, which turns raw bytes into valid UTF-8 across
 * arbitrary read boundaries, and connect and write on a shared Game, run against a loopback Server
 * listening on port 43302. Reader threads report through an EventSink into Events. Events tags
 * every event with its connection generation, so tests can wait on a condition and then filter by
 * generation. Each GameConnection test owns one Game and one Server. TearDown drops the stream
 * under stream_lock, the same lock the tests take before they touch stream themselves.
 */
#include <arpa/inet.h>
#include <dirent.h>
#include <netdb.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "game/connection.h"
#include "game/stream_decoder.h"

namespace talvane::game {
namespace {

using namespace std::chrono_literals;

struct DecodeCase {
  const char* label;
  std::vector<std::string> reads;
  std::string text;  // everything decoded, the end of the stream included
};
class Decoder : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoder, DecodesAcrossReads) {
  StreamDecoder decoder;
  std::string text;
  // feed returns what it could decode so far, and finish flushes whatever a cut-off sequence left
  // held back, so the output of both must be collected.
  for (const auto& read : GetParam().reads) text += decoder.feed(read);
  text += decoder.finish();
  EXPECT_EQ(text, GetParam().text);
}

// The cases show invalid bytes coming out as two bytes each rather than being dropped: the lone
// byte in latin1_byte_then_a becomes \xC3\xA9 ahead of the plain a. A valid sequence split over
// several reads still comes out once, whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decoder,
    testing::Values(DecodeCase{"ascii", {"hello\n", "world"}, "hello\nworld"},
                    DecodeCase{"e_acute_split_over_two_reads", {"\xC3", "\xA9"}, "\xC3\xA9"},
                    DecodeCase{"latin1_byte_then_a", {"\xE9" "a"}, "\xC3\xA9" "a"},
                    DecodeCase{"dragon_in_four_reads", {"\xF0", "\x9F", "\x90", "\x89"}, "\xF0\x9F\x90\x89"},
                    // Each byte of the broken sequence stands for itself; decoding resumes after it.
                    DecodeCase{"broken_three_byte", {"\xE2\x82" "A"}, "\xC3\xA2\xC2\x82" "A"},
                    DecodeCase{"surrogate", {"\xED\xA0\x80"}, "\xC3\xAD\xC2\xA0\xC2\x80"},
                    DecodeCase{"overlong", {"\xC0\x80"}, "\xC3\x80\xC2\x80"},
                    DecodeCase{"above_unicode", {"\xF4\x90\x80\x80"}, "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
                    DecodeCase{"lone_continuation", {"a\x80" "b"}, "a\xC2\x80" "b"},
                    DecodeCase{"nul_passes", {std::string("a\0b", 3)}, std::string("a\0b", 3)},
                    // A character the stream cut off is given as its bytes, not lost.
                    DecodeCase{"cut_at_the_end", {"ok\xE2\x82"}, "ok\xC3\xA2\xC2\x82"}),
    [](const auto& info) { return std::string(info.param.label); });

// Only an unfinished sequence is held: "ab\xE2\x82" yields "ab" at once and keeps two bytes. The
// next read's \xAC completes them, so finish has nothing left.
TEST(Decoder, HoldsBackOnlyAnIncompleteTail) {
  StreamDecoder decoder;
  EXPECT_EQ(decoder.feed("ab\xE2\x82"), "ab");
  EXPECT_EQ(decoder.feed("\xAC!"), "\xE2\x82\xAC!");
  EXPECT_EQ(decoder.finish(), "");
}

TEST(Decoder, HowTheBytesAreSplitChangesNothing) {
  // A fixed seed makes every round reproducible, so a failing round number can be rerun.
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 64, '\0');
    // Three bytes in four lie in 0x80..0xF4 (0x80 plus 0..0x74), which is dense in continuation
    // and lead bytes, so broken and complete sequences are both common; the rest are any byte at
    // all.
    for (auto& b : bytes) b = static_cast<char>(random() % 4 == 0 ? random() % 256 : 0x80 + random() % 0x75);
    StreamDecoder whole;
    std::string expected = whole.feed(bytes);
    expected += whole.finish();
    StreamDecoder pieces;
    std::string got;
    for (std::size_t at = 0; at < bytes.size();) {
      // Pieces are 1 to 5 bytes, so a four-byte sequence can be split at every point; the last
      // substr may be shorter than step, and at then passes size, which ends the loop.
      const std::size_t step = 1 + random() % 5;
      got += pieces.feed(std::string_view(bytes).substr(at, step));
      at += step;
    }
    got += pieces.finish();
    ASSERT_EQ(got, expected) << "round " << round;
  }
}

struct EndpointCase {
  const char* host;
  unsigned port;
  bool accepted;
};
class Endpoint : public testing::TestWithParam<EndpointCase> {};
TEST_P(Endpoint, OnlyTheRealmHostsOnTheGamePort) {
  EXPECT_EQ(accepts_endpoint(GetParam().host, GetParam().port), GetParam().accepted);
}
// The development build names the loopback realm simulator.
INSTANTIATE_TEST_SUITE_P(Cases, Endpoint,
                         testing::Values(EndpointCase{"localhost", 43302, true}, EndpointCase{"127.0.0.1", 43302, true},
                                         EndpointCase{"127.0.0.1", 43303, false}, EndpointCase{"localhost", 0, false},
                                         EndpointCase{"LOCALHOST", 43302, false}, EndpointCase{"127.0.0.2", 43302, false},
                                         EndpointCase{"", 43302, false}));

// Events as the page would get them, gathered from the reader threads.
struct Events {
  // One delivered event, tagged with the generation of the connection that raised it.
  struct Event {
    std::uint64_t generation;
    std::string name;
    nlohmann::json payload;
  };
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Event> seen;

  // The sink captures this, so the Events object must outlive every reader that may still call it;
  // each call appends under the lock and wakes all waiters.
  EventSink sink() {
    return [this](std::uint64_t generation, std::string_view name, const nlohmann::json& payload) {
      std::lock_guard hold(lock);
      seen.push_back({generation, std::string(name), payload});
      changed.notify_all();
    };
  }
  // The predicate is checked under the lock before waiting and after each wake-up; a false result
  // means the limit passed with the predicate still unmet.
  bool wait_for(const std::function<bool(const std::vector<Event>&)>& done, std::chrono::seconds limit = 10s) {
    std::unique_lock hold(lock);
    return changed.wait_for(hold, limit, [&] { return done(seen); });
  }
  // Concatenates the game-data payloads of one generation in arrival order; each such payload must
  // hold a JSON string, since get<std::string> throws on any other type.
  std::string data_of(std::uint64_t generation) {
    std::lock_guard hold(lock);
    std::string text;
    for (const auto& e : seen)
      if (e.generation == generation && e.name == "game-data") text += e.payload.get<std::string>();
    return text;
  }
  std::vector<std::string> names() {
    std::lock_guard hold(lock);
    std::vector<std::string> out;
    for (const auto& e : seen) out.push_back(e.name);
    return out;
  }
};

// Called from inside wait_for predicates, which already hold Events::lock, so it takes the vector
// directly instead of going through names.
bool has(const std::vector<Events::Event>& seen, const char* name) {
  for (const auto& e : seen)
    if (e.name == name) return true;
  return false;
}

// A realm stand-in on 127.0.0.1 at the game port.
class Server {
 public:
  Server() {
    // SO_REUSEADDR lets the next fixture rebind port 43302 while sockets from the previous test
    // may still linger in TIME_WAIT.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(43302);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // bound_ stays false if bind or listen fails, and SetUp turns that into a failure naming the
    // taken port; the backlog of 64 lets connects queue before accept_one runs.
    bound_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener_, 64) == 0;
  }
  ~Server() { stop(); }
  bool bound() const { return bound_; }
  // Closing the listener makes later connects to the port refused; resetting to -1 keeps a second
  // call, including the destructor's, from closing again.
  void stop() {
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
  }
  // Blocks until a client connects; it returns -1 once the listener is stopped.
  int accept_one() { return ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC); }

 private:
  int listener_;
  bool bound_ = false;
};

// MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE; a short or
// failed send fails the test.
void send_text(int fd, std::string_view text) { ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size())); }

std::string read_all(int fd) {
  std::string text;
  char buffer[65536];
  // Reads until the peer shuts down its side, where recv returns 0, or until an error occurs.
  for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

// Returns fewer than count bytes if the peer closes or errors first, so the comparison shows
// exactly what arrived.
std::string read_exactly(int fd, std::size_t count) {
  std::string text(count, '\0');
  std::size_t have = 0;
  while (have < count) {
    const ssize_t got = ::recv(fd, text.data() + have, count - have, 0);
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  text.resize(have);
  return text;
}

// The count includes the dot entries and the handle opendir itself holds, but those appear in
// every call, so two counts still compare fairly.
std::size_t open_descriptors() {
  std::size_t count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir)) ++count;
    ::closedir(dir);
  }
  return count;
}

class GameConnection : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.bound()) << "the game port 43302 on loopback is taken"; }
  void TearDown() override {
    // Releases the fixture's stream under the lock the tests also take, before the Server member
    // closes its listener.
    std::lock_guard lock(game->stream_lock);
    game->stream.reset();
  }
  // The readers may outlive a test by a moment; the record they hold must not.
  std::shared_ptr<Game> game = std::make_shared<Game>();
  // Allocated and never deleted, so a reader thread that calls its sink after the fixture is
  // destroyed still writes into a live object.
  Events& events = *new Events();
  Server server;
};

TEST_F(GameConnection, RefusesOtherHostsAndPortsWithTheExactText) {
  // The refusal text names the host and port as given, joined by a colon.
  EXPECT_EQ(connect(game, "127.0.0.1", 43303, events.sink()), "Unsupported game server 127.0.0.1:43303");
  EXPECT_EQ(connect(game, "example.org", 43302, events.sink()), "Unsupported game server example.org:43302");
  EXPECT_EQ(game->generation, 0u) << "a refused connect is no new generation";
  EXPECT_EQ(write(*game, "x"), "Not connected to the game.");
}

TEST_F(GameConnection, CarriesTextBothWaysAndReportsTheClose) {
  // The first accepted connect on a fresh Game becomes generation 1, which data_of reads below.
  ASSERT_EQ(connect(game, "127.0.0.1", 43302, events.sink()), std::nullopt);
  const int peer = server.accept_one();
  EXPECT_EQ(write(*game, ""), std::nullopt) << "an empty write succeeds";
  // The explicit length keeps the NUL byte, so two bytes are sent: the digit and a NUL.
  EXPECT_EQ(write(*game, std::string_view("4\0", 2)), std::nullopt);
  EXPECT_EQ(write(*game, "caf\xC3\xA9"), std::nullopt);
  send_text(peer, "\xC3");
  std::this_thread::sleep_for(20ms);  // two reads, not one
  // The held \xC3 is completed by \xA9; the lone \xE9 before an a is invalid and comes out as
  // \xC3\xA9, which gives the text expected from data_of(1).
  send_text(peer, "\xA9" "\xE9" "a");
  ::shutdown(peer, SHUT_WR);
  // After SHUT_WR the reader sees end of stream; waiting for game-close means every earlier data
  // event is already recorded.
  ASSERT_TRUE(events.wait_for([](const auto& seen) { return has(seen, "game-close"); }));
  EXPECT_EQ(events.data_of(1), "\xC3\xA9\xC3\xA9" "a");
  EXPECT_EQ(events.names().back(), "game-close");
  // Seven bytes arrive: two from the NUL write and five from the UTF-8 one, in write order, while
  // the empty write added none.
  EXPECT_EQ(read_exactly(peer, 7), std::string("4\0caf\xC3\xA9", 7));
  char more;
  EXPECT_EQ(::recv(peer, &more, 1, MSG_DONTWAIT), -1) << "the empty write sent nothing";
  ::close(peer);

  // The dead connection stays: a write now fails with the system's text, without a SIGPIPE.
  std::optional<std::string> error;
  // Writes into the dead socket can still succeed until the peer's reset arrives, so up to 50
  // writes of 4096 bytes are tried before an error is expected.
  for (int i = 0; i < 50 && !error; ++i) error = write(*game, std::string(4096, 'x'));
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(*error, "Not connected to the game.");
}

TEST_F(GameConnection, ASecondConnectSilencesTheFirst) {
  ASSERT_EQ(connect(game, "127.0.0.1", 43302, events.sink()), std::nullopt);
  const int first = server.accept_one();
  // The second connect raises the generation to 2 and replaces the first connection before the
  // first peer sends anything.
  ASSERT_EQ(connect(game, "127.0.0.1", 43302, events.sink()), std::nullopt);
  const int second = server.accept_one();
  ::send(first, "late", 4, MSG_NOSIGNAL);
  ::close(first);
  send_text(second, "second");
  ::close(second);
  ASSERT_TRUE(events.wait_for([](const auto& seen) { return has(seen, "game-close"); }));
  std::this_thread::sleep_for(50ms);  // room for a stray first-connection event to show up
  std::lock_guard hold(events.lock);
  // Every recorded event, game-close included, must carry generation 2; anything from the first
  // connection, such as its late text or its close, would show up as 1.
  for (const auto& e : events.seen) EXPECT_EQ(e.generation, 2u) << e.name;
  EXPECT_TRUE(is_current(*game, 2));
  EXPECT_FALSE(is_current(*game, 1));
}

TEST_F(GameConnection, ARefusedConnectionAnswersTheSystemsText) {
  // With the listener closed the connect is refused, and the error text is the system's message
  // for that refusal.
  server.stop();
  const auto error = connect(game, "127.0.0.1", 43302, events.sink());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "Connection refused");
  EXPECT_EQ(write(*game, "x"), "Not connected to the game.") << "no stream is kept from a failed connect";
}

// A realm host may answer on only one of its addresses: each is tried, in the resolver's order.
TEST_F(GameConnection, TriesEveryAddressInOrder) {
  // Fills storage as a socket address of the given family at port 43302 and returns an addrinfo
  // pointing into it, so storage must outlive the returned entry.
  auto address = [](int family, const char* text, sockaddr_storage& storage) {
    addrinfo info{};
    info.ai_family = family;
    info.ai_socktype = SOCK_STREAM;
    if (family == AF_INET6) {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
      in6->sin6_family = AF_INET6;
      in6->sin6_port = htons(43302);
      ::inet_pton(AF_INET6, text, &in6->sin6_addr);
      info.ai_addrlen = sizeof(sockaddr_in6);
    } else {
      auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
      in4->sin_family = AF_INET;
      in4->sin_port = htons(43302);
      ::inet_pton(AF_INET, text, &in4->sin_addr);
      info.ai_addrlen = sizeof(sockaddr_in);
    }
    info.ai_addr = reinterpret_cast<sockaddr*>(&storage);
    return info;
  };
  sockaddr_storage six{}, four{};
  addrinfo refused = address(AF_INET6, "::1", six);  // nothing listens on IPv6
  addrinfo listening = address(AF_INET, "127.0.0.1", four);
  // A two-entry list: the IPv6 loopback first, which nothing accepts, then the listening IPv4
  // loopback.
  refused.ai_next = &listening;
  const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;

  // connect_first yields either a connected descriptor (int) or an error text (string); success
  // here means the refused first address was passed over.
  auto connected = connect_first(&refused, deadline);
  ASSERT_TRUE(std::holds_alternative<int>(connected)) << std::get<std::string>(connected);
  ::close(std::get<int>(connected));

  listening.ai_next = nullptr;
  // With the listener gone, both addresses refuse, and the text returned comes from the last entry
  // tried.
  server.stop();
  auto failed = connect_first(&refused, deadline);
  ASSERT_TRUE(std::holds_alternative<std::string>(failed));
  EXPECT_EQ(std::get<std::string>(failed), "Connection refused") << "the last address's error";
}

TEST_F(GameConnection, WritesNeverInterleave) {
  ASSERT_EQ(connect(game, "127.0.0.1", 43302, events.sink()), std::nullopt);
  const int peer = server.accept_one();
  // Each block is 1 MiB, far more than a socket buffer holds, so each write can block partway, and
  // unserialized writes would show as mixed bytes.
  const std::string a(1 << 20, 'a');
  const std::string b(1 << 20, 'b');
  std::string received;
  // Drains the peer concurrently so the blocked writes can keep making progress.
  std::thread reader([&] { received = read_all(peer); });
  std::thread wa([&] { EXPECT_EQ(write(*game, a), std::nullopt); });
  std::thread wb([&] { EXPECT_EQ(write(*game, b), std::nullopt); });
  wa.join();
  wb.join();
  {
    std::lock_guard lock(game->stream_lock);
    // Shutting the stream down lets read_all see end of stream and return, so reader.join cannot
    // hang.
    game->stream->shut_down();
  }
  reader.join();
  ::close(peer);
  ASSERT_EQ(received.size(), a.size() + b.size());
  EXPECT_TRUE(received == a + b || received == b + a) << "the two writes were interleaved";
}

TEST_F(GameConnection, ThousandConnectDropCyclesLeakNothing) {
  const std::size_t before = open_descriptors();
  for (int cycle = 0; cycle < 1000; ++cycle) {
    ASSERT_EQ(connect(game, "127.0.0.1", 43302, events.sink()), std::nullopt) << "cycle " << cycle;
    const int peer = server.accept_one();
    // Every third cycle the peer sends data first, and odd cycles leave the close to the next
    // connect. For example, cycle 3 sends x, then writes y and closes its end, and the next
    // connect replaces the stream.
    if (cycle % 3 == 0) send_text(peer, "x");
    if (cycle % 2 == 0) ::close(peer);  // the server drops it; otherwise the next connect does
    else {
      ASSERT_EQ(write(*game, "y"), std::nullopt);
      ::close(peer);
    }
  }
  {
    std::lock_guard lock(game->stream_lock);
    // Releasing the last stream lets the final connection's reader end as well.
    game->stream.reset();
  }
  // Every reader closes its own handle as it ends.
  for (int i = 0; i < 500 && open_descriptors() > before; ++i) std::this_thread::sleep_for(10ms);
  // The loop above allows up to 5 s (500 times 10 ms) for the readers to finish before the count
  // must match the starting one.
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
}  // namespace talvane::game
