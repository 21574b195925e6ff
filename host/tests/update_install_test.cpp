// The updater's rules and its install: versions, the feed, the refusals a player can meet (each
// with the text the dialog logs), downloads from a local server that misbehaves on cue, and the
// install killed between every two of its steps.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "update/feed.h"
#include "update/installer.h"
#include "update/updater.h"
#include "update_support.h"

namespace talvane::update {
namespace {

using testing::Scratch;
using testing::TestKey;

// is_newer_version compares dotted parts as numbers: "1.10" beats "1.9" because 10 > 9, not as
// text. Trailing zeros change nothing, so "1.6" and "1.6.0" are neither newer than the other. Per
// the cases, "1.x.1" and "1..2" count as newer, while "1.6.19-beta" is not newer than "1.6.19".
TEST(VersionRule, ComparesDottedNumbers) {
  struct Case {
    const char* a;
    const char* b;
    bool newer;
  };
  for (const Case& c : std::initializer_list<Case>{{"1.10", "1.9", true},
                                                   {"1.9", "1.10", false},
                                                   {"1.6", "1.6.0", false},
                                                   {"1.6.0", "1.6", false},
                                                   {"1.6.20", "1.6.19", true},
                                                   {"1.6.19", "1.6.19", false},
                                                   {"2", "1.99.99", true},
                                                   {"1.x.1", "1.0.0", true},
                                                   {"1.6.19-beta", "1.6.19", false},
                                                   {"", "0", false},
                                                   {"1..2", "1.0.1", true}}) {
    EXPECT_EQ(is_newer_version(c.a, c.b), c.newer) << c.a << " vs " << c.b;
  }
}

TEST(Feed, ReadsThisPlatformsEntryAndRefusesWhatIsUnusable) {
  const std::string sig_b64 = "dW50cnVzdGVk";  // any Base64: the signature is read later
  const std::string good = R"({"version":"1.6.20","notes":"n","pub_date":"d","platforms":{"linux-x86_64":{"url":"http://s/client/desktop/talvane_1.6.20_linux.tar.gz","signature":")" +
                           sig_b64 + R"("}}})";
  const FeedEntry entry = parse_feed(good, "linux-x86_64");
  EXPECT_EQ(entry.version, "1.6.20");
  // file_name is the last path segment of the url, and signature is the feed's Base64 already
  // decoded.
  EXPECT_EQ(entry.file_name, "talvane_1.6.20_linux.tar.gz");
  EXPECT_EQ(entry.signature, "untrusted");
  // The record carries the running version passed in, not the feed's own.
  EXPECT_EQ(update_record(entry, "1.6.19")["currentVersion"], "1.6.19");

  struct Case {
    std::string text;
    std::string platform;
    std::string error;
  };
  // Each unusable feed must throw UpdateError with exactly this text. The order shows a missing
  // version is reported before the platforms are looked at.
  for (const Case& c : std::vector<Case>{
           {"[]", "linux-x86_64", "The update feed is not a JSON object."},
           {"{", "linux-x86_64", "The update feed is not a JSON object."},
           {R"({"platforms":{}})", "linux-x86_64", "The update feed has no version."},
           {R"({"version":1,"platforms":{}})", "linux-x86_64", "The update feed's version is not text."},
           {R"({"version":"2"})", "linux-x86_64", "The update feed lists no platforms."},
           {good, "linux-riscv", "The update feed has no package for linux-riscv."},
           {R"({"version":"2","platforms":{"p":{"url":"http://s/x"}}})", "p", "The update feed has no signature."},
           {R"({"version":"2","platforms":{"p":{"url":"http://s/x","signature":"a b"}}})", "p",
            "The update feed's signature is not Base64."},
           {R"({"version":"2","platforms":{"p":{"url":"http://s/","signature":"YQ=="}}})", "p",
            "The update's address names no file."},
       }) {
    // A parse that returns is itself a failure; ADD_FAILURE records it and lets the loop go on to
    // the remaining cases.
    try {
      parse_feed(c.text, c.platform);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const UpdateError& error) {
      EXPECT_EQ(error.what(), c.error) << c.text;
    }
  }
}

// The package url must match the origin's host and port. Host case is ignored, and 443 matches an
// https origin given without a port. Another port, or user info before the host, counts as another
// site. A file url is refused even with HTTPS not required.
TEST(PackageAddress, ComesOnlyFromTheFeedsSiteAndOverHttpsWhenRequired) {
  struct Case {
    const char* url;
    bool https;
    const char* error;  // nullptr: allowed
  };
  for (const Case& c : std::initializer_list<Case>{
           {"https://talvane5.net/client/desktop/p.tar.gz", true, nullptr},
           {"https://TALVANE5.net:443/client/p.tar.gz", true, nullptr},
           {"http://talvane5.net/client/desktop/p.tar.gz", true, "The update is not offered over a secure connection."},
           {"https://elsewhere.example/p.tar.gz", true, "The update is offered from another site."},
           {"https://talvane5.net:8443/p.tar.gz", true, "The update is offered from another site."},
           {"https://user@talvane5.net/p.tar.gz", true, "The update is offered from another site."},
           {"file:///tmp/p.tar.gz", false, "The update's address is not a web address."},
           {"not an address", false, "The update's address is not a valid address."},
       }) {
    try {
      check_package_address(c.url, "https://talvane5.net", c.https);
      EXPECT_EQ(c.error, nullptr) << c.url;
    } catch (const UpdateError& error) {
      // If an allowed case throws, comparing against "(allowed)" fails and shows the thrown text.
      EXPECT_STREQ(error.what(), c.error ? c.error : "(allowed)") << c.url;
    }
  }
}

// The trusted comment must carry both a file and a version field. The file must match the package
// name and the version must match the feed's. The version must also be newer than the running
// 1.6.19, so 1.6.19 and 1.6.1 fail even when they match the feed.
TEST(TrustedComment, NamesThisPackageAndANewerVersion) {
  const TestKey key;
  struct Case {
    const char* trusted;
    const char* feed_version;
    const char* error;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"timestamp:1\tfile:t_1.6.20.tar.gz\tversion:1.6.20", "1.6.20", nullptr},
           {"timestamp:1\tfile:t_1.6.20.tar.gz", "1.6.20", "The update's signature does not name its version and file."},
           {"timestamp:1\tfile:t_1.6.18.tar.gz\tversion:1.6.18", "1.6.20", "The update's signature is for another file."},
           {"timestamp:1\tfile:t_1.6.20.tar.gz\tversion:1.6.18", "1.6.20", "The update's signature is for another version."},
           {"timestamp:1\tfile:t_1.6.20.tar.gz\tversion:1.6.19", "1.6.19", "The update is not newer than the running version."},
           {"timestamp:1\tfile:t_1.6.20.tar.gz\tversion:1.6.1", "1.6.1", "The update is not newer than the running version."},
       }) {
    // Only the trusted comment is checked here; the signed bytes "x" are never verified against a
    // package.
    const Signature signature = parse_signature(key.sign("x", c.trusted));
    try {
      check_trusted_comment(signature, "t_1.6.20.tar.gz", c.feed_version, "1.6.19");
      EXPECT_EQ(c.error, nullptr) << c.trusted;
    } catch (const UpdateError& error) {
      EXPECT_STREQ(error.what(), c.error ? c.error : "(allowed)") << c.trusted;
    }
  }
}

// A web server on loopback that answers each path as told: with or without a length, or going
// silent part of the way through.
class LocalSite {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool announce_length = true;
    // npos sends the whole body. A smaller count sends that many bytes, then holds the connection
    // open until the site is destroyed.
    std::size_t stall_after = std::string::npos;  // bytes of the body sent before going silent
  };

  LocalSite() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left zero by value-initialisation, so the kernel picks a free loopback port;
    // getsockname reads it back for origin_.
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 16);
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    origin_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    thread_ = std::thread([this] { serve(); });
  }
  // stopping_ is set under the lock and notified so stalled connections wake. Shutting down and
  // closing the listener makes accept4 fail, so serve returns. Only then is connections_ joined,
  // because serve is the only code that adds to it.
  ~LocalSite() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    released_.notify_all();
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
    for (auto& t : connections_) t.join();
  }
  const std::string& origin() const { return origin_; }
  void set(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }

 private:
  void serve() {
    while (true) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      // One thread per connection, so a stalled answer never blocks later requests.
      connections_.emplace_back([this, client] { answer(client); });
    }
  }
  void answer(int client) {
    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the headers. A closed or failed read drops the
    // connection unanswered, and any request body is ignored.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return (void)close(client);
      request.append(buffer, static_cast<std::size_t>(n));
    }
    // The path is the second space-separated word: "GET /client/desktop/latest.json HTTP/1.1"
    // gives "/client/desktop/latest.json".
    const auto path_start = request.find(' ') + 1;
    const std::string path = request.substr(path_start, request.find(' ', path_start) - path_start);
    Answer a;
    {
      std::lock_guard lock(mutex_);
      const auto it = answers_.find(path);
      // An unknown path gets 404 with an empty body.
      if (it == answers_.end()) a.status = 404; else a = it->second;
    }
    // Connection: close lets a client with no announced length read until the end of the stream.
    std::string head = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nConnection: close\r\n";
    if (a.announce_length) head += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
    head += "\r\n";
    // MSG_NOSIGNAL makes send return an error if the client has hung up, instead of raising
    // SIGPIPE in the test process.
    send(client, head.data(), head.size(), MSG_NOSIGNAL);
    // For example, a 5000-byte body with stall_after 100 sends 100 bytes and then waits; with
    // npos, min gives 5000 and the full body goes out.
    const std::size_t sent = std::min(a.stall_after, a.body.size());
    send(client, a.body.data(), sent, MSG_NOSIGNAL);
    if (sent < a.body.size()) {
      std::unique_lock lock(mutex_);
      // The server never ends a stalled answer on its own, so the client must give up after its
      // stall_seconds, which is what the stall cases check.
      released_.wait(lock, [this] { return stopping_; });
    }
    close(client);
  }

  int listener_;
  std::string origin_;
  std::thread thread_;
  std::vector<std::thread> connections_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::map<std::string, Answer> answers_;
};

struct Published {
  std::string version = "1.6.20";
  // Each signed_* field left empty uses the true value. Setting one makes the signature disagree
  // with the feed in just that way.
  std::string signed_version;  // defaults to `version`
  std::string signed_file;     // defaults to the package's own name
  std::string signed_bytes;    // defaults to the package
  bool prehashed = true;
};

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installed app reports 1.6.19, and the package built into scratch holds one that reports
    // 1.6.20.
    executable = scratch.put("app/talvane", testing::fake_app("1.6.19"), true);
    package = testing::make_package(scratch, "1.6.20", testing::fake_app("1.6.20"));
  }

  // Points everything at the local site, which serves plain HTTP, so HTTPS is not required.
  // Downloads are capped at 1 MiB and abandoned after one second of silence.
  Settings settings() const {
    Settings s;
    s.site_origin = site.origin();
    s.feed_url = site.origin() + "/client/desktop/latest.json";
    s.public_key_setting = key.public_setting();
    s.require_https = false;
    s.max_bytes = 1 << 20;
    s.stall_seconds = 1;
    s.executable = executable.string();
    s.running_version = "1.6.19";
    return s;
  }

  void publish(const Published& p, LocalSite::Answer package_answer = {}) {
    const std::string name = "talvane_" + p.version + "_linux.tar.gz";
    // The trusted comment joins timestamp, file and version with tabs, the form
    // check_trusted_comment reads.
    const std::string trusted = "timestamp:1700000000\tfile:" + (p.signed_file.empty() ? name : p.signed_file) +
                                "\tversion:" + (p.signed_version.empty() ? p.version : p.signed_version);
    // prehashed picks between the two signature forms; the refusal cases call the false one the
    // legacy form.
    const std::string signature = signer.sign(p.signed_bytes.empty() ? package : p.signed_bytes, trusted, p.prehashed);
    // The feed's only platform is platform_key(), so it matches whatever platform the test runs
    // on.
    nlohmann::json feed = {
        {"version", p.version},
        {"notes", "notes"},
        {"pub_date", "2025-01-01T00:00:00Z"},
        {"platforms",
         {{std::string(platform_key()),
           {{"url", site.origin() + "/client/desktop/" + name},
            {"signature", testing::b64(reinterpret_cast<const unsigned char*>(signature.data()), signature.size())}}}}}};
    site.set("/client/desktop/latest.json", {200, feed.dump()});
    // An answer with no body gets the real package, so a case can change status, length or stall
    // without supplying bytes.
    if (package_answer.body.empty()) package_answer.body = package;
    site.set("/client/desktop/" + name, package_answer);
  }

  // Runs a check and, when it finds the update, the install; answers the error text, or "".
  std::string check_and_install(const Settings& s, std::vector<nlohmann::json>* events = nullptr) {
    try {
      const Updater updater(s);
      const auto entry = updater.check();
      // "(no update)" separates a feed that is not newer from a full install, which returns "".
      if (!entry) return "(no update)";
      updater.download_and_install(*entry, [&](const nlohmann::json& e) {
        if (events) events->push_back(e);
      });
      return "";
    } catch (const UpdateError& error) {
      return error.what();
    }
  }

  std::vector<std::string> folder_entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(executable.parent_path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  // The path is single-quoted for the shell, and stderr is merged, so any start-up error shows up
  // in the compared text.
  std::string run_app() const {
    const std::string command = "'" + executable.string() + "' --version 2>&1";
    FILE* out = popen(command.c_str(), "r");
    std::string text;
    char buffer[256];
    while (out && fgets(buffer, sizeof buffer, out)) text += buffer;
    if (out) pclose(out);
    return text;
  }

  Scratch scratch;
  LocalSite site;
  TestKey key;
  // signer starts as a copy of key; a test can replace it with another key while the settings
  // still trust key.
  TestKey signer = key;
  std::filesystem::path executable;
  std::string package;
};

TEST_F(Install, ReplacesTheAppAndReportsProgressInOrder) {
  for (const bool announce : {true, false}) {
    SCOPED_TRACE(announce ? "length announced" : "length unknown");
    scratch.put("app/talvane", testing::fake_app("1.6.19"), true);
    for (const bool prehashed : {true, false}) {
      Published p;
      p.prehashed = prehashed;
      LocalSite::Answer answer;
      answer.announce_length = announce;
      publish(p, answer);
      // The app is reset before each round, because the previous round left 1.6.20, which would
      // make the same update not newer.
      scratch.put("app/talvane", testing::fake_app("1.6.19"), true);
      std::vector<nlohmann::json> events;
      ASSERT_EQ(check_and_install(settings(), &events), "");
      EXPECT_EQ(run_app(), "1.6.20\n");
      // Only the app remains: neither the download nor the replaced file is left beside it.
      EXPECT_EQ(folder_entries(), std::vector<std::string>{"talvane"});
      ASSERT_GE(events.size(), 3u);
      EXPECT_EQ(events.front()["event"], "Started");
      // contentLength appears in Started only when the server announced a length.
      EXPECT_EQ(events.front()["data"].contains("contentLength"), announce);
      if (announce) EXPECT_EQ(events.front()["data"]["contentLength"], package.size());
      EXPECT_EQ(events.back()["event"], "Finished");
      std::uint64_t received = 0;
      // Every event between Started and Finished must be Progress, and their chunk lengths must
      // add up to the package size.
      for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i]["event"], "Progress");
        received += events[i]["data"]["chunkLength"].get<std::uint64_t>();
      }
      EXPECT_EQ(received, package.size());
    }
  }
}

TEST_F(Install, RefusesWhatCannotBeTrustedAndKeepsTheRunningApp) {
  const TestKey stranger;
  struct Case {
    const char* name;
    Published published;
    LocalSite::Answer answer;
    std::function<void(Settings&)> adjust;
    std::string error;
  };
  // Each case must end with exactly this text and leave the 1.6.19 app alone, with nothing beside
  // it.
  const std::vector<Case> cases = {
      {"same version", {.version = "1.6.19"}, {}, {}, "(no update)"},
      {"older version", {.version = "1.6.2"}, {}, {}, "(no update)"},
      {"rollback: an old signed package under a newer feed version",
       {.signed_version = "1.6.18", .signed_file = "talvane_1.6.20_linux.tar.gz"}, {}, {},
       "The update's signature is for another version."},
      {"signed for another file", {.signed_file = "talvane_1.6.21_linux.tar.gz"}, {}, {},
       "The update's signature is for another file."},
      {"bad signature", {.signed_bytes = "other bytes"}, {}, {}, "The update's signature does not verify."},
      {"legacy form, bad signature", {.signed_bytes = "other bytes", .prehashed = false}, {}, {},
       "The update's signature does not verify."},
      {"oversized, announced", {}, {}, [](Settings& s) { s.max_bytes = 100; },
       "The update is larger than this app accepts."},
      {"oversized, not announced", {}, {.announce_length = false}, [](Settings& s) { s.max_bytes = 100; },
       "The update is larger than this app accepts."},
      {"stalls", {}, {.stall_after = 100}, {}, "The download stopped: the server stopped answering."},
      {"stalls with no length announced", {}, {.announce_length = false, .stall_after = 100}, {},
       "The download stopped: the server stopped answering."},
      {"not over HTTPS", {}, {}, [](Settings& s) { s.require_https = true; },
       "The update is not offered over a secure connection."},
      {"from another site", {}, {}, [](Settings& s) { s.site_origin = "http://127.0.0.2:1"; },
       "The update is offered from another site."},
      {"package missing", {}, {.status = 404}, {}, "The update server answered 404."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    publish(c.published, c.answer);
    Settings s = settings();
    if (c.adjust) c.adjust(s);
    EXPECT_EQ(check_and_install(s), c.error);
    EXPECT_EQ(run_app(), "1.6.19\n");
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"talvane"});
  }
  {
    SCOPED_TRACE("signed with another key");
    // The signature now comes from a key the settings do not trust, while the feed and package are
    // otherwise correct.
    signer = stranger;
    publish({});
    EXPECT_EQ(check_and_install(settings()), "The update is signed with a key this app does not trust.");
    EXPECT_EQ(run_app(), "1.6.19\n");
  }
  {
    SCOPED_TRACE("feed unavailable");
    // A 503 on the feed fails the check before any download starts.
    site.set("/client/desktop/latest.json", {503, "{}"});
    EXPECT_EQ(check_and_install(settings()), "The update server answered 503.");
  }
}

// Kills the install between every two of its steps: what is left always starts and reports a
// version (the old one until the rename, the new one after it), and the next start's clean-up
// leaves nothing behind but the app.
TEST_F(Install, KilledAtAnyStepLeavesAnAppThatStarts) {
  const std::string name = "talvane_1.6.20_linux.tar.gz";
  // Builds an InstallPlan directly, skipping the check and download, so only Installer's own steps
  // are exercised. executable is read on each call, so the dry run below can redirect it.
  const auto plan = [&] {
    InstallPlan p;
    p.executable = executable.string();
    p.key = parse_public_key_setting(key.public_setting());
    p.signature = parse_signature(key.sign(package, "timestamp:1\tfile:" + name + "\tversion:1.6.20"));
    p.file_name = name;
    p.feed_version = "1.6.20";
    p.running_version = "1.6.19";
    p.max_bytes = 1 << 20;
    return p;
  };
  // A package large enough to arrive in many small writes, so the download itself has many
  // points to stop at: the app's script carries a long comment that does not compress.
  std::string filler;
  // 16384 random hex characters, so packing cannot shrink the script much.
  for (int i = 0; i < 16384; ++i) filler += "0123456789abcdef"[randombytes_uniform(16)];
  package = testing::make_package(scratch, "1.6.20", testing::fake_app("1.6.20") + "# " + filler + "\n");
  // Feeds the package in 512-byte writes between begin and finish, calling checkpoint at each step
  // the installer reports.
  const auto run_install = [&](const Checkpoint& checkpoint) {
    Installer installer(plan(), checkpoint);
    installer.begin();
    for (std::size_t at = 0; at < package.size(); at += 512)
      installer.write(package.data() + at, std::min<std::size_t>(512, package.size() - at));
    installer.finish();
  };
  std::vector<std::string> steps;
  {
    // The dry run installs into a separate scratch folder only to learn the step names, leaving
    // the real app untouched.
    Scratch dry;
    const auto saved = executable;
    executable = dry.put("talvane", testing::fake_app("1.6.19"), true);
    run_install([&](std::string_view step) { steps.emplace_back(step); });
    executable = saved;
  }
  // At least 20 steps are required so the kill loop below covers many points, download included.
  ASSERT_GE(steps.size(), 20u);
  // The index of the rename: kills at or after it must leave the new version.
  const auto replaced_at = std::find(steps.begin(), steps.end(), "executable replaced") - steps.begin();

  for (std::size_t stop = 0; stop < steps.size(); ++stop) {
    SCOPED_TRACE("stopped after step " + std::to_string(stop) + " (" + steps[stop] + ")");
    scratch.put("app/talvane", testing::fake_app("1.6.19"), true);
    // Each install runs in a forked child, so SIGKILL ends only the install, with no destructors
    // or clean-up running.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::size_t seen = 0;
      run_install([&](std::string_view) {
        // seen counts checkpoint calls, and the call numbered stop kills the child right there.
        if (seen++ == stop) raise(SIGKILL);
      });
      // _exit skips gtest teardown in the child. It is reached only if no kill happened, which the
      // assertion below reports.
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // For example, with replaced_at 12, stop 11 must leave 1.6.19 and stop 12 must leave 1.6.20.
    EXPECT_EQ(run_app(), static_cast<std::ptrdiff_t>(stop) >= replaced_at ? "1.6.20\n" : "1.6.19\n");
    // Runs the next start's clean-up; afterwards only the app may remain in its folder.
    remove_leftovers(executable.string());
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"talvane"});
  }
}

}  // namespace
}  // namespace talvane::update
