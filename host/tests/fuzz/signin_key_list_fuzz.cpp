// libFuzzer target: the sign-in key list rule must never crash, whatever the stored text, and
// what it accepts must hold up to the rule's own parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "secrets/validators.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!talvane::secrets::is_signin_key_list(text)) return 0;
  if (size > talvane::secrets::kMaxListBytes) std::abort();
  const auto doc = nlohmann::json::parse(text);
  if (doc.at("v") != 2 || doc.at("accounts").size() > talvane::secrets::kMaxAccounts) std::abort();
  for (const auto& account : doc.at("accounts")) {
    if (!talvane::secrets::is_account_name(account.at("name").get<std::string>())) std::abort();
    if (!talvane::secrets::is_signin_key(account.at("key").get<std::string>())) std::abort();
  }
  return 0;
}
