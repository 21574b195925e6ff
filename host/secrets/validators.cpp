/*
 * Holds the pure checks for realms, sign-in keys, account names and the list document.
 * is_signin_key_list parses JSON without exceptions and applies the name and key checks to each
 * account.
 */
#include "secrets/validators.h"

#include <nlohmann/json.hpp>

#include "secrets/utf8.h"

namespace talvane::secrets {

// The match is exact, so "Main" or "main " is rejected.
bool is_realm(std::string_view realm) { return realm == "main" || realm == "test"; }

bool is_signin_key(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    // Upper-case hex fails, so 64 digits with any of 'A' to 'F' are not a key.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool is_account_name(std::string_view text) {
  const auto chars = utf8::decode(text);
  // The limit counts scalar values, not bytes: 63 two-byte letters make 126 bytes and still pass.
  if (!chars || chars->size() > kMaxAccountNameChars) return false;
  for (char32_t c : *chars) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  }
  return true;
}

bool is_signin_key_list(std::string_view text) {
  // The size check comes before parsing, so oversized text never reaches the parser.
  if (text.size() > kMaxListBytes) return false;
  const auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return false;

  // 2.0 and -2 parse as other number kinds: the stored version is exactly the integer 2.
  const auto v = doc.find("v");
  if (v == doc.end() || !v->is_number_unsigned() || v->get<std::uint64_t>() != 2) return false;

  const auto accounts = doc.find("accounts");
  if (accounts == doc.end() || !accounts->is_array() || accounts->size() > kMaxAccounts) return false;
  for (const auto& account : *accounts) {
    if (!account.is_object()) return false;
    const auto name = account.find("name");
    if (name == account.end() || !name->is_string() || !is_account_name(name->get_ref<const std::string&>())) return false;
    const auto key = account.find("key");
    if (key == account.end() || !key->is_string() || !is_signin_key(key->get_ref<const std::string&>())) return false;
    const auto used = account.find("used");
    // `used` may be any number kind, including negative or fractional values.
    if (used == account.end() || !used->is_number()) return false;
  }
  return true;
}

}  // namespace talvane::secrets
