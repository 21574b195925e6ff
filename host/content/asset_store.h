#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "content/embedded.h"

namespace talvane::content {

inline constexpr std::string_view kIndexPath = "/index.html";

struct ResolvedAsset {
  const EmbeddedAsset* asset = nullptr;  // null only when the table has no index page
  bool is_index = false;
};

class AssetStore {
 public:
  explicit AssetStore(std::span<const EmbeddedAsset> table);

  // Exact lookup of a table path.
  const EmbeddedAsset* find(std::string_view path) const;

  // Maps a request path (as it appears in the URL, percent-encoded, maybe with a query) to an
  // entry: the path, path + ".html", path + "/index.html", then the index page. Anything that
  // is not a plain path (bad escapes, NUL, backslashes, dot segments, absurd lengths) goes
  // straight to the index page: there is no file system behind the table, but nothing odd is
  // worth resolving either.
  ResolvedAsset resolve(std::string_view request_path) const;

  // The decompressed content, or nothing if the entry does not decode to its recorded size.
  static std::optional<std::string> decompress(const EmbeddedAsset& asset);

 private:
  std::unordered_map<std::string_view, const EmbeddedAsset*> by_path_;
};

// Percent-decodes once; nothing on a malformed escape.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace talvane::content
