#include "game/stream_decoder.h"

namespace talvane::game {
namespace {

void append_byte_as_char(std::string& out, unsigned char byte) {
  if (byte < 0x80) {
    out.push_back(static_cast<char>(byte));
  } else {
    out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
    out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
  }
}

// For a lead byte: how many continuation bytes follow, and the range the first of them must
// fall in (which excludes overlong forms, surrogates and values above U+10FFFF).
struct Lead {
  int continuation = -1;  // -1: not a lead byte
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};

Lead lead_of(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {};
}

}  // namespace

std::string StreamDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
  const auto* p = reinterpret_cast<const unsigned char*>(pending_.data());
  const std::size_t n = pending_.size();
  std::string out;
  out.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    const Lead lead = lead_of(b);
    if (lead.continuation < 0) {
      append_byte_as_char(out, b);
      ++i;
      continue;
    }
    // Walk the continuation bytes: stop at the first that does not fit (the bytes before it are
    // the invalid sequence) or at the end of what has arrived (wait for more).
    int j = 1;
    bool broken = false;
    for (; j <= lead.continuation; ++j) {
      if (i + j >= n) {
        pending_.erase(0, i);
        return out;
      }
      const unsigned char c = p[i + j];
      const unsigned char low = j == 1 ? lead.low : 0x80;
      const unsigned char high = j == 1 ? lead.high : 0xBF;
      if (c < low || c > high) {
        broken = true;
        break;
      }
    }
    if (broken) {
      for (int k = 0; k < j; ++k) append_byte_as_char(out, p[i + k]);
      i += j;
    } else {
      out.append(reinterpret_cast<const char*>(p + i), lead.continuation + 1);
      i += lead.continuation + 1;
    }
  }
  pending_.clear();
  return out;
}

std::string StreamDecoder::finish() {
  std::string out;
  for (unsigned char b : pending_) append_byte_as_char(out, b);
  pending_.clear();
  return out;
}

}  // namespace talvane::game
