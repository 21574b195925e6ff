#pragma once
// The update service: the check against the compiled-in feed, download-and-install with progress
// events, and the restart into the installed file. Network and disk work runs on threads of its
// own; only the crossing back to the main loop touches the page.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/command_channel.h"
#include "bridge/shell.h"
#include "update/feed.h"
#include "update/installer.h"

namespace talvane::update {

struct Settings {
  std::string feed_url;
  std::string site_origin;         // packages come from here and nowhere else
  std::string public_key_setting;  // the signing key file in Base64
  bool require_https = true;
  std::uint64_t max_bytes = 0;     // largest package accepted
  unsigned stall_seconds = 30;     // a download silent this long is given up
  std::string executable;          // resolved once at start
  std::string running_version;
};

// The event the page hears for each step of download-and-install.
inline constexpr std::string_view kProgressEvent = "talvane-update-progress";

class Updater {
 public:
  explicit Updater(Settings settings);

  // The feed's entry when it names a newer version, nothing when it does not. Throws UpdateError
  // when the feed cannot be fetched or read, or this copy cannot replace itself (a system
  // install): the page then falls back to the plain notice and offers the download page.
  std::optional<FeedEntry> check() const;

  // Fetches, verifies and installs `entry` over the executable. `on_event` hears `Started`,
  // `Progress` and `Finished` in order, on the calling thread. Throws UpdateError.
  void download_and_install(const FeedEntry& entry, const std::function<void(const nlohmann::json&)>& on_event,
                            const Checkpoint& checkpoint = {}) const;

  const Settings& settings() const { return settings_; }

 private:
  Settings settings_;
};

// The path of the running executable, as the kernel knows it at start (after a replacement the
// link names a deleted file, so it is read before anything can be installed).
std::string running_executable();

struct RestartPlan {
  std::string executable;
  std::vector<std::string> arguments;  // argv as the app was started, argv[0] included
  std::function<void()> before_exec;   // lets go of what the new copy must claim (the bus name)
};

// update:check, update:install, update:restart.
void register_commands(bridge::CommandChannel& commands, Shell& shell, std::shared_ptr<Updater> updater,
                       RestartPlan restart);

}  // namespace talvane::update
