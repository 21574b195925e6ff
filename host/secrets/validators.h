#pragma once
// The rules every value of the sign-in key store must pass, on the way in and on the way out:
// a value that fails them is never handed to the page.
#include <cstddef>
#include <string_view>

namespace talvane::secrets {

inline constexpr std::size_t kMaxListBytes = 1200;
inline constexpr std::size_t kMaxAccounts = 5;
inline constexpr std::size_t kMaxAccountNameChars = 63;

bool is_realm(std::string_view realm);

// 64 lower-case hexadecimal digits.
bool is_signin_key(std::string_view text);

// At most 63 Unicode scalar values, none of them a C0 or C1 control or DEL. `text` is UTF-8;
// text that is not valid UTF-8 is not a name.
bool is_account_name(std::string_view text);

// The list document, checked in this order: size, JSON, `v` the unsigned integer 2, `accounts`
// an array of at most five objects with a valid `name`, a sign-in `key` and a numeric `used`.
// Any other fields are allowed.
bool is_signin_key_list(std::string_view text);

}  // namespace talvane::secrets
