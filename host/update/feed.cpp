/*
 * Reads the update feed's JSON into a FeedEntry and holds the checks made before a package is
 * fetched. parse_feed takes the version, notes and date from the top level and the url and Base64
 * signature from this platform's object under platforms. It then decodes the signature and takes
 * the file name from the address's last path segment. check_package_address compares lowercased
 * scheme, host and port origins through GLib's URI parser. is_newer_version compares dotted
 * versions position by position as numbers.
 */
#include "update/feed.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "update/signature.h"

namespace talvane::update {
namespace {

double part_number(std::string_view part) {
  // Only plain digits count, as a number; "", "1a" or "-1" count as 0 like any other non-number.
  if (part.empty() || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  double value = 0;
  for (char c : part) value = value * 10 + (c - '0');
  return value;
}

// Splits at every dot, so "1..2" gives 1, 0, 2 and an empty text gives a single 0.
std::vector<double> parts_of(std::string_view text) {
  std::vector<double> parts;
  while (true) {
    const auto dot = text.find('.');
    parts.push_back(part_number(text.substr(0, dot)));
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return parts;
}

std::string text_field(const nlohmann::json& object, const char* name, bool required) {
  const auto it = object.find(name);
  // A null value counts the same as an absent key, so optional fields may be written as null; any
  // other non-text value throws.
  if (it == object.end() || it->is_null()) {
    if (required) throw UpdateError(std::string("The update feed has no ") + name + ".");
    return {};
  }
  if (!it->is_string()) throw UpdateError(std::string("The update feed's ") + name + " is not text.");
  return it->get<std::string>();
}

struct UriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using Uri = std::unique_ptr<GUri, UriDeleter>;

Uri parse_uri(std::string_view text) {
  const std::string owned(text);
  return Uri(g_uri_parse(owned.c_str(), G_URI_FLAGS_NONE, nullptr));
}

std::string origin_of(GUri* uri) {
  std::string scheme = g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "";
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  int port = g_uri_get_port(uri);
  if (port == -1) port = scheme == "https" ? 443 : scheme == "http" ? 80 : -1;
  return scheme + "://" + host + ":" + std::to_string(port);
}

}  // namespace

bool is_newer_version(std::string_view a, std::string_view b) {
  const auto left = parts_of(a);
  const auto right = parts_of(b);
  // Compares as many positions as the longer version has, padding the shorter with 0: "1.2"
  // against "1.10" compares 2 with 10 and gives false, and "1.2.0" against "1.2" are equal and
  // also give false.
  const std::size_t count = std::max(left.size(), right.size());
  for (std::size_t i = 0; i < count; ++i) {
    const double x = i < left.size() ? left[i] : 0;
    const double y = i < right.size() ? right[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

// Chosen at compile time from the target architecture macros; parse_feed throws when the feed's
// platforms has no object under this key.
std::string_view platform_key() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#elif defined(__i386__)
  return "linux-i686";
#elif defined(__arm__)
  return "linux-armv7";
#else
  return "linux-unknown";
#endif
}

FeedEntry parse_feed(std::string_view text, std::string_view platform) {
  // The third argument false makes malformed JSON come back as a discarded value instead of an
  // exception, so it is reported as an UpdateError like any other unusable feed.
  const auto feed = nlohmann::json::parse(text, nullptr, false);
  if (feed.is_discarded() || !feed.is_object()) throw UpdateError("The update feed is not a JSON object.");
  FeedEntry entry;
  entry.version = text_field(feed, "version", true);
  entry.notes = text_field(feed, "notes", false);
  entry.date = text_field(feed, "pub_date", false);
  const auto platforms = feed.find("platforms");
  if (platforms == feed.end() || !platforms->is_object()) throw UpdateError("The update feed lists no platforms.");
  const auto mine = platforms->find(std::string(platform));
  if (mine == platforms->end() || !mine->is_object())
    throw UpdateError("The update feed has no package for " + std::string(platform) + ".");
  entry.url = text_field(*mine, "url", true);
  const std::string signature_b64 = text_field(*mine, "signature", true);
  // Keeps this platform's whole object, so update_record can pass on fields this code does not
  // read.
  entry.raw = *mine;

  std::string signature(signature_b64.size(), '\0');
  gsize length = 0;
  // The feed's Base64 is strict: what GLib would skip silently is a damaged feed.
  if (signature_b64.empty() ||
      signature_b64.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") !=
          std::string::npos)
    throw UpdateError("The update feed's signature is not Base64.");
  guchar* decoded = g_base64_decode(signature_b64.c_str(), &length);
  entry.signature.assign(reinterpret_cast<const char*>(decoded), length);
  g_free(decoded);

  const Uri uri = parse_uri(entry.url);
  if (!uri) throw UpdateError("The update's address is not a valid address.");
  const char* path = g_uri_get_path(uri.get());
  std::string_view p = path ? path : "";
  // The file name is the text after the path's last slash: "/d/app.tar.gz" gives "app.tar.gz",
  // while a path ending in "/" gives an empty name, which is refused.
  const auto slash = p.rfind('/');
  entry.file_name = std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
  if (entry.file_name.empty()) throw UpdateError("The update's address names no file.");
  return entry;
}

void check_package_address(std::string_view url, std::string_view origin, bool require_https) {
  const Uri package = parse_uri(url);
  const Uri site = parse_uri(origin);
  if (!package || !site) throw UpdateError("The update's address is not a valid address.");
  const std::string scheme = g_uri_get_scheme(package.get());
  if (require_https && g_ascii_strcasecmp(scheme.c_str(), "https") != 0)
    throw UpdateError("The update is not offered over a secure connection.");
  if (g_ascii_strcasecmp(scheme.c_str(), "https") != 0 && g_ascii_strcasecmp(scheme.c_str(), "http") != 0)
    throw UpdateError("The update's address is not a web address.");
  // Credentials in the package address are refused outright; otherwise the two origins must match
  // exactly, so a different port, or an http package under an https feed, fails here.
  if (g_uri_get_userinfo(package.get()) || origin_of(package.get()) != origin_of(site.get()))
    throw UpdateError("The update is offered from another site.");
}

// The date and notes are empty strings when the feed left them out or set them to null.
nlohmann::json update_record(const FeedEntry& entry, std::string_view current_version) {
  return {{"currentVersion", current_version}, {"version", entry.version}, {"date", entry.date},
          {"body", entry.notes}, {"rawJson", entry.raw}};
}

}  // namespace talvane::update
