#pragma once
// The asset table compiled into the executable. Its definition is generated at build time from
// the built client (tools/embed-assets.ts); tests link their own small tables.
#include <cstddef>
#include <span>
#include <string_view>

namespace talvane::content {

struct EmbeddedAsset {
  std::string_view path;        // with a leading "/"
  const unsigned char* brotli;  // the file compressed with Brotli
  std::size_t brotli_size;
  std::size_t size;             // the file's size once decompressed
};

std::span<const EmbeddedAsset> embedded_assets();
// CSP source expressions ('sha256-…') of the inline scripts of "/index.html", recorded when the
// table was made.
std::span<const std::string_view> embedded_script_hashes();

}  // namespace talvane::content
