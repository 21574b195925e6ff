#pragma once
// Keep-playing, the tray and the end of the leaving handshake, as the page drives them.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/records.h"
#include "app/shell.h"
#include "tray/tray_icon.h"

namespace talvane {
class Application;
}

namespace talvane::tray {

using TrayFactory = std::function<std::variant<std::shared_ptr<TrayIcon>, std::string>(TrayActions, bool visible)>;

// The step run once when the loop starts: reads the keep-playing file, then builds the tray
// (visible only while keep-playing is on). Without a tray it says why on standard error and the
// app runs on without one.
void set_up(Records& records, Shell& shell, const std::filesystem::path& keep_playing_path, const TrayFactory& factory);

// keep_playing_set: swaps the flag, shows or hides the tray, persists a change (failures
// ignored) and, when switched off, brings the window back so the player is never left with
// neither a window nor a tray.
void set_keep_playing(Records& records, Shell& shell, const std::filesystem::path& keep_playing_path, bool on);

// tray_status: what the tray shows for the reported name; nothing when there is no tray.
void show_tray_status(Records& records, const std::optional<std::string>& name);

// Registers keep_playing_set, tray_status and leaving_done and the set-up step.
void register_service(Application& app);

}  // namespace talvane::tray
