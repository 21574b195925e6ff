#pragma once
// The update feed (latest.json) and the rules an update must pass before anything is fetched.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace talvane::update {

// Dotted-number comparison: parts that are missing or not numbers count as 0; true only when
// `a` is greater at the first position where the two differ.
bool is_newer_version(std::string_view a, std::string_view b);

// This build's entry in the feed's `platforms`.
std::string_view platform_key();

struct FeedEntry {
  std::string version;
  std::string notes;
  std::string date;
  std::string url;
  std::string signature;  // the signature file's text (the feed carries it in Base64)
  std::string file_name;  // the last segment of the package address
  nlohmann::json raw;     // the feed's entry for this platform, as published
};

// Reads the feed for `platform`; throws UpdateError when it is unusable.
FeedEntry parse_feed(std::string_view text, std::string_view platform);

// A package may come only from the site the feed is on (`origin`, e.g. "https://host"), and only
// over HTTPS when `require_https`. Throws UpdateError otherwise.
void check_package_address(std::string_view url, std::string_view origin, bool require_https);

// The record a check hands to the page.
nlohmann::json update_record(const FeedEntry& entry, std::string_view current_version);

}  // namespace talvane::update
