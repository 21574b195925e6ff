/*
 * Stores the keep-playing flag as a one-character file in the app's configuration folder. Reading
 * treats every outcome except an exact "0" as on.
 */
#include "tray/keep_playing.h"

#include <glib.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "config.h"

namespace talvane::tray {

std::filesystem::path app_config_dir() {
  // g_get_user_config_dir honours XDG_CONFIG_HOME and falls back to ~/.config.
  return std::filesystem::path(g_get_user_config_dir()) / std::string(config::kIdentifier);
}

std::filesystem::path keep_playing_file() { return app_config_dir() / "keep-playing"; }

// Trims surrounding white space and compares the rest with "0". For example, "  0\n" gives first =
// 2 and last = 2, so the text is "0" and the result is off. "00", "false" or "1" all read as on.
bool parse_keep_playing(std::string_view content) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const auto first = content.find_first_not_of(kSpace);
  // An empty or all-space content counts as on.
  if (first == std::string_view::npos) return true;
  const auto last = content.find_last_not_of(kSpace);
  return content.substr(first, last - first + 1) != "0";
}

bool read_keep_playing(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that is missing or cannot be opened counts as on.
  if (!in) return true;
  std::ostringstream text;
  text << in.rdbuf();
  // A failed read counts as on rather than using partial text.
  if (in.bad()) return true;
  return parse_keep_playing(text.str());
}

bool write_keep_playing(const std::filesystem::path& file, bool on) {
  std::error_code ec;
  // Creating a folder that already exists is not an error.
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return false;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // Writes a single "1" or "0" with no newline, replacing the old content.
  out << (on ? "1" : "0");
  // Closing flushes first, so the state checked next also covers the write itself.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace talvane::tray
