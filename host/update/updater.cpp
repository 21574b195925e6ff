#include "update/updater.h"

#include <libsoup/soup.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cerrno>
#include <cstring>

#include "bridge/main_thread.h"
#include "bridge/worker_reply.h"

namespace talvane::update {
namespace {

constexpr std::string_view kService = "update";
// A feed is a few hundred bytes; anything far larger is not one.
constexpr std::uint64_t kMaxFeedBytes = 1 << 20;
// Progress is batched so a fast download does not flood the page with one event per chunk; the
// byte counts stay exact because each event carries what arrived since the previous one.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

template <typename T>
struct GObjectDeleter {
  void operator()(T* object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// One request on a session made for this thread, under a main context of its own so nothing
// here ever runs on (or waits for) the window's loop.
class ThreadContext {
 public:
  ThreadContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ~ThreadContext() {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;

 private:
  GMainContext* context_;
};

class Fetch {
 public:
  // A refusal thrown here still releases the session and the context: they are members.
  Fetch(const std::string& url, unsigned stall_seconds) {
    session_.reset(soup_session_new_with_options("timeout", stall_seconds, "idle-timeout", stall_seconds, nullptr));
    message_.reset(soup_message_new("GET", url.c_str()));
    if (!message_) throw UpdateError("The update's address is not a valid address.");
    // A stale copy of the feed would hide a new version (or bring back an old one).
    soup_message_headers_replace(soup_message_get_request_headers(message_.get()), "Cache-Control", "no-store");
    GError* error = nullptr;
    stream_.reset(soup_session_send(session_.get(), message_.get(), nullptr, &error));
    if (!stream_) throw_error(error, "The update could not be fetched");
    const guint status = soup_message_get_status(message_.get());
    if (status < 200 || status > 299)
      throw UpdateError("The update server answered " + std::to_string(status) + ".");
  }
  Fetch(const Fetch&) = delete;
  Fetch& operator=(const Fetch&) = delete;

  // The announced length, when the server announced one.
  std::optional<std::uint64_t> length() const {
    auto* headers = soup_message_get_response_headers(message_.get());
    if (soup_message_headers_get_encoding(headers) != SOUP_ENCODING_CONTENT_LENGTH) return std::nullopt;
    return static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
  }

  // Reads the next chunk; 0 at the end.
  std::size_t read(char* buffer, std::size_t size) {
    GError* error = nullptr;
    const gssize n = g_input_stream_read(stream_.get(), buffer, size, nullptr, &error);
    if (n < 0) throw_error(error, "The download stopped");
    return static_cast<std::size_t>(n);
  }

 private:
  [[noreturn]] static void throw_error(GError* error, const std::string& what) {
    std::string text = what;
    if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) text = what + ": the server stopped answering.";
    else if (error) text = what + ": " + error->message + ".";
    else text += ".";
    if (error) g_error_free(error);
    throw UpdateError(text);
  }

  ThreadContext context_;  // first in, last out: the session is made and freed under it
  GPtr<SoupSession> session_;
  GPtr<SoupMessage> message_;
  GPtr<GInputStream> stream_;
};

std::string fetch_text(const std::string& url, unsigned stall_seconds) {
  Fetch fetch(url, stall_seconds);
  std::string text;
  std::vector<char> buffer(16384);
  while (const std::size_t n = fetch.read(buffer.data(), buffer.size())) {
    text.append(buffer.data(), n);
    if (text.size() > kMaxFeedBytes) throw UpdateError("The update feed is too large.");
  }
  return text;
}

}  // namespace

Updater::Updater(Settings settings) : settings_(std::move(settings)) {}

std::optional<FeedEntry> Updater::check() const {
  if (!can_replace(settings_.executable))
    throw UpdateError("This copy of the app is installed where it cannot replace itself.");
  const FeedEntry entry = parse_feed(fetch_text(settings_.feed_url, settings_.stall_seconds), platform_key());
  if (!is_newer_version(entry.version, settings_.running_version)) return std::nullopt;
  return entry;
}

void Updater::download_and_install(const FeedEntry& entry, const std::function<void(const nlohmann::json&)>& on_event,
                                   const Checkpoint& checkpoint) const {
  check_package_address(entry.url, settings_.site_origin, settings_.require_https);
  InstallPlan plan;
  plan.executable = settings_.executable;
  plan.key = parse_public_key_setting(settings_.public_key_setting);
  plan.signature = parse_signature(entry.signature);
  plan.file_name = entry.file_name;
  plan.feed_version = entry.version;
  plan.running_version = settings_.running_version;
  plan.max_bytes = settings_.max_bytes;
  Installer installer(std::move(plan), checkpoint);
  installer.begin();

  Fetch fetch(entry.url, settings_.stall_seconds);
  const auto announced = fetch.length();
  if (announced && *announced > settings_.max_bytes) throw UpdateError("The update is larger than this app accepts.");
  nlohmann::json started = nlohmann::json::object();
  if (announced) started["contentLength"] = *announced;
  on_event({{"event", "Started"}, {"data", started}});

  std::vector<char> buffer(1 << 16);
  std::uint64_t received = 0;
  std::uint64_t unreported = 0;
  auto last_report = std::chrono::steady_clock::now();
  while (const std::size_t n = fetch.read(buffer.data(), buffer.size())) {
    received += n;
    if (announced && received > *announced) throw UpdateError("The update is longer than announced.");
    installer.write(buffer.data(), n);
    unreported += n;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_report >= kProgressInterval) {
      on_event({{"event", "Progress"}, {"data", {{"chunkLength", unreported}}}});
      unreported = 0;
      last_report = now;
    }
  }
  if (announced && received < *announced) throw UpdateError("The download stopped before the end of the update.");
  if (unreported > 0) on_event({{"event", "Progress"}, {"data", {{"chunkLength", unreported}}}});
  installer.finish();
  on_event({{"event", "Finished"}, {"data", nullptr}});
}

std::string running_executable() {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

void register_commands(bridge::CommandChannel& commands, Shell& shell, std::shared_ptr<Updater> updater,
                       RestartPlan restart) {
  // The entry of the last check that found an update: install takes exactly what was offered.
  // Written by a check's worker and read by install's; the channel runs this service's commands
  // one at a time, and a worker's answer crosses back before the next command starts.
  auto waiting = std::make_shared<std::optional<FeedEntry>>();

  commands.add(kService, "update:check", {}, [updater, waiting](const nlohmann::json&, bridge::Reply reply) {
    answer_from_worker(std::move(reply), [updater, waiting]() -> bridge::Outcome {
      try {
        *waiting = updater->check();
        if (!*waiting) return bridge::Outcome::success(nullptr);
        return bridge::Outcome::success(update_record(**waiting, updater->settings().running_version));
      } catch (const std::exception& error) {
        *waiting = std::nullopt;
        return bridge::Outcome::failure(error.what());
      }
    });
  });

  commands.add(kService, "update:install", {}, [updater, waiting, &shell](const nlohmann::json&, bridge::Reply reply) {
    if (!*waiting) return reply.reject("No update is waiting.");
    const FeedEntry entry = **waiting;
    answer_from_worker(std::move(reply), [updater, entry, &shell]() -> bridge::Outcome {
      // Each event crosses on its own, in order, ahead of the answer that follows them.
      const auto send = [&shell](const nlohmann::json& event) {
        run_on_main_thread([&shell, event] { shell.emit_event(kProgressEvent, event, [](bool) {}); });
      };
      try {
        updater->download_and_install(entry, send);
        return bridge::Outcome::success(nullptr);
      } catch (const std::exception& error) {
        return bridge::Outcome::failure(error.what());
      }
    });
  });

  commands.add(kService, "update:restart", {}, [restart](const nlohmann::json&, bridge::Reply reply) {
    if (restart.executable.empty()) return reply.reject("The app does not know where it was started from.");
    std::vector<char*> argv;
    for (const auto& argument : restart.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The same process becomes the new version: no leave, the realm session's records stay in
    // the page's storage for the new copy to pick up.
    if (restart.before_exec) restart.before_exec();
    execv(restart.executable.c_str(), argv.data());
    reply.reject(std::string("The new version could not be started: ") + std::strerror(errno) + ".");
  });
}

}  // namespace talvane::update
