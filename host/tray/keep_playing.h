#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace talvane::tray {

// The application configuration directory: XDG_CONFIG_HOME (or ~/.config) + the identifier.
std::filesystem::path app_config_dir();
std::filesystem::path keep_playing_file();

// Only a file that says exactly "0" (white space around it aside) turns keep-playing off: a
// missing, unreadable or garbled file must never strand a player's character in the realm
// against their setting's default.
bool parse_keep_playing(std::string_view content);
bool read_keep_playing(const std::filesystem::path& file);

// Creates the directory when needed; false when the file could not be written.
bool write_keep_playing(const std::filesystem::path& file, bool on);

}  // namespace talvane::tray
