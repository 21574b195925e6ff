#pragma once
// Entries of the desktop's credential store (the Secret Service), each found by our service name
// and a user. Calls block until the store answers, which may take as long as an unlock prompt
// stays open: never call these on the main thread.
#include <optional>
#include <string>
#include <string_view>

namespace talvane::secrets {

struct ReadResult {
  bool ok = true;
  std::optional<std::string> secret;  // none: no such entry
  std::string error;                  // the store's own description, when not ok
};

ReadResult read_entry(std::string_view user);

// Creates or replaces the entry. Returns the store's error description on failure.
std::optional<std::string> write_entry(std::string_view user, std::string_view label, std::string_view secret);

// A missing entry is not a failure.
std::optional<std::string> delete_entry(std::string_view user);

}  // namespace talvane::secrets
