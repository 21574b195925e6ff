#pragma once
// Turns the realm's byte stream into text as it arrives. Valid UTF-8 passes unchanged; each byte
// of an invalid sequence becomes the character with that byte's value (0xE9 reads as "é", as
// the realm's older Latin-1 lines intend); a sequence cut off by the end of a read waits for
// the next one.
#include <cstddef>
#include <string>
#include <string_view>

namespace talvane::game {

class StreamDecoder {
 public:
  // The text (UTF-8) decoded so far; an incomplete tail is kept back.
  std::string feed(std::string_view bytes);
  // The stream has ended: a tail kept back can no longer complete, so its bytes are given as
  // their characters rather than lost.
  std::string finish();

 private:
  std::string pending_;
};

}  // namespace talvane::game
