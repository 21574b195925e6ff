#pragma once
// The two tray pictures (64 x 64 PNG), compiled in from tray/icons/ at build time.
#include <cstddef>
#include <string_view>

namespace talvane::tray {

struct EmbeddedIcon {
  std::string_view name;  // the icon name the tray asks for
  const unsigned char* bytes;
  std::size_t size;
};

extern const EmbeddedIcon kOutOfRealmIcon;  // the emblem on its dark round ground
extern const EmbeddedIcon kInRealmIcon;     // the same with the green dot

}  // namespace talvane::tray
