# Writes a C++ source holding the tray pictures' bytes, so nothing is read from disk at run time.
# Run as: cmake -DOUT=... -DOUT_OF_REALM=... -DIN_REALM=... -P embed_icons.cmake
function(icon_array variable file)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(${variable} "${bytes}" PARENT_SCOPE)
endfunction()
icon_array(out_bytes "${OUT_OF_REALM}")
icon_array(in_bytes "${IN_REALM}")
file(WRITE "${OUT}.tmp" "// Generated from tray/icons/ by tray/embed_icons.cmake.
#include \"tray/tray_icons.h\"

namespace talvane::tray {
namespace {
const unsigned char kOutOfRealmBytes[] = {${out_bytes}};
const unsigned char kInRealmBytes[] = {${in_bytes}};
}  // namespace
const EmbeddedIcon kOutOfRealmIcon{\"talvane-out-of-realm\", kOutOfRealmBytes, sizeof kOutOfRealmBytes};
const EmbeddedIcon kInRealmIcon{\"talvane-in-realm\", kInRealmBytes, sizeof kInRealmBytes};
}  // namespace talvane::tray
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
