/*
 * Decodes UTF-8 into code points with GLib and trims Unicode white space character by character.
 * The trim maps character positions back to byte offsets, so its result is always a slice of the
 * input.
 */
#include "secrets/utf8.h"

#include <glib.h>

namespace talvane::secrets::utf8 {

std::optional<std::u32string> decode(std::string_view text) {
  // Validation runs first, so g_utf8_get_char below only sees well-formed sequences.
  if (!g_utf8_validate_len(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
  std::u32string out;
  // The byte count bounds the code point count, so one reservation is enough; "é" is two bytes and
  // one char32_t.
  out.reserve(text.size());
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    out.push_back(static_cast<char32_t>(g_utf8_get_char(p)));
    p = g_utf8_next_char(p);
  }
  return out;
}

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // U+2000 to U+200A are the typographic spaces; U+200B lies outside the range, so a
      // zero-width space is not trimmed.
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string trim(std::string_view text) {
  const auto chars = decode(text);
  // Invalid input is returned whole, so a trim never cuts through a broken sequence.
  if (!chars) return std::string(text);
  std::size_t first = 0;
  std::size_t last = chars->size();
  while (first < last && is_white_space((*chars)[first])) ++first;
  while (last > first && is_white_space((*chars)[last - 1])) --last;
  // Map the character positions back to byte offsets.
  const char* begin = g_utf8_offset_to_pointer(text.data(), static_cast<glong>(first));
  const char* end = g_utf8_offset_to_pointer(text.data(), static_cast<glong>(last));
  return std::string(begin, end);
}

}  // namespace talvane::secrets::utf8
