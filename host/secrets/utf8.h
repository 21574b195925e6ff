#pragma once
// Small UTF-8 helpers shared by the validators and the tray's name handling.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace talvane::secrets::utf8 {

// The Unicode scalar values of `text`, or nothing when it is not valid UTF-8 (overlong forms,
// surrogates and values above U+10FFFF included).
std::optional<std::u32string> decode(std::string_view text);

// Unicode White_Space, the set a trim removes.
bool is_white_space(char32_t c);

// `text` without leading and trailing white space; invalid UTF-8 is returned unchanged.
std::string trim(std::string_view text);

}  // namespace talvane::secrets::utf8
