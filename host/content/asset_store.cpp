/*
 * Serves embedded Brotli-compressed assets by request path. resolve first normalizes the raw URL
 * path through plain_path: the query and fragment are cut, escapes decoded once, and anything
 * unusual is rejected. It then tries exact, ".html" and nested index lookups before falling back
 * to the index page. The lookup map holds views and pointers into the caller's table, which must
 * outlive the store.
 */
#include "content/asset_store.h"

#include <brotli/decode.h>

namespace talvane::content {
namespace {

// The length cap is checked before decoding, on the raw path with its query removed.
constexpr std::size_t kMaxRequestPath = 4096;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits on "/" and checks each segment. Example: "/a/../b" yields "", "a", ".." and returns true,
// while "/a/..b" does not.
bool has_dot_segment(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto end = path.find('/', start);
    const auto segment = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment == "." || segment == "..") return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

std::optional<std::string> plain_path(std::string_view request_path) {
  const auto cut = request_path.find_first_of("?#");
  if (cut != std::string_view::npos) request_path = request_path.substr(0, cut);
  if (request_path.size() > kMaxRequestPath) return std::nullopt;
  auto decoded = percent_decode(request_path);
  if (!decoded) return std::nullopt;
  // NUL and backslash are checked after decoding, so "%00" and "%5C" are caught as well.
  if (decoded->find('\0') != std::string::npos || decoded->find('\\') != std::string::npos) return std::nullopt;
  // A second "%" after decoding means the request was encoded twice: never decode again.
  if (decoded->find('%') != std::string::npos) return std::nullopt;
  if (has_dot_segment(*decoded)) return std::nullopt;
  // Example: an empty path becomes "/", and "a/b" becomes "/a/b".
  if (decoded->empty() || decoded->front() != '/') decoded->insert(decoded->begin(), '/');
  return decoded;
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // An escape needs two characters after the "%". Example: "%4" at the end fails, while "%41" at
    // index 0 of a three-character text passes.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hex_value(text[i + 1]);
    const int lo = hex_value(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

AssetStore::AssetStore(std::span<const EmbeddedAsset> table) {
  by_path_.reserve(table.size());
  // Keys view the table's own path strings. With duplicate paths, emplace keeps the first entry.
  for (const auto& asset : table) by_path_.emplace(asset.path, &asset);
}

const EmbeddedAsset* AssetStore::find(std::string_view path) const {
  const auto it = by_path_.find(path);
  return it == by_path_.end() ? nullptr : it->second;
}

ResolvedAsset AssetStore::resolve(std::string_view request_path) const {
  if (const auto path = plain_path(request_path)) {
    std::string base = *path;
    // is_index is true only when the hit is the index page itself, for example "/index.html" or
    // "/index".
    if (const auto* hit = find(base)) return {hit, hit->path == kIndexPath};
    if (const auto* hit = find(base + ".html")) return {hit, hit->path == kIndexPath};
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string nested = base == "/" ? std::string(kIndexPath) : base + std::string(kIndexPath);
    if (const auto* hit = find(nested)) return {hit, hit->path == kIndexPath};
  }
  const auto* index = find(kIndexPath);
  // Every miss and every rejected path lands here. The asset is null only when the table has no
  // index entry.
  return {index, index != nullptr};
}

std::optional<std::string> AssetStore::decompress(const EmbeddedAsset& asset) {
  // The buffer is exactly the recorded size, so output that does not fit fails the decode, and
  // shorter output fails the size check.
  std::string out(asset.size, '\0');
  std::size_t decoded_size = out.size();
  const auto result = BrotliDecoderDecompress(asset.brotli_size, asset.brotli, &decoded_size,
                                              reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != asset.size) return std::nullopt;
  return out;
}

}  // namespace talvane::content
