// libFuzzer target: the stream decoder gives valid UTF-8 whatever arrives, passes valid UTF-8
// unchanged, and gives the same text however the bytes are split into reads.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/stream_decoder.h"

namespace {

// GLib's check refuses NUL bytes, which are valid UTF-8 (and pass the decoder as they are).
bool is_utf8(std::string_view text) {
  std::string copy(text);
  for (auto& c : copy)
    if (c == '\0') c = ' ';
  return g_utf8_validate_len(copy.data(), static_cast<gssize>(copy.size()), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the read sizes; the rest is the stream.
  const unsigned split_seed = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  talvane::game::StreamDecoder whole;
  std::string expected = whole.feed(bytes);
  expected += whole.finish();
  if (!is_utf8(expected)) std::abort();
  if (is_utf8(bytes) && expected != bytes) std::abort();

  talvane::game::StreamDecoder pieces;
  std::string got;
  std::size_t at = 0;
  for (unsigned step = 0; at < bytes.size(); ++step) {
    const std::size_t length = 1 + ((split_seed >> (step % 8)) & 3);
    got += pieces.feed(bytes.substr(at, length));
    at += length;
  }
  got += pieces.finish();
  if (got != expected) std::abort();
  return 0;
}
