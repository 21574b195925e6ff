#pragma once
#include <span>
#include <string>
#include <string_view>

namespace talvane::content {

// The content-security policy sent with the index page: the configured directives, plus the
// page's recorded script hashes and the one-time nonce of the script the host injects.
std::string content_security_policy(std::span<const std::string_view> script_hashes,
                                    std::string_view script_nonce);

// A fresh random nonce (base64 of 16 bytes) for one page load.
std::string make_nonce();

}  // namespace talvane::content
