#include "content/csp.h"

#include <glib.h>
#include <sys/random.h>

#include <array>
#include <cstdint>

#include "config.h"

namespace talvane::content {

std::string content_security_policy(std::span<const std::string_view> script_hashes,
                                    std::string_view script_nonce) {
  const std::string site(config::kSiteOrigin);
  const std::string socket_site(config::kSiteSocketOrigin);
  std::string policy;
  policy += "default-src 'self'; ";
  // "ipc:" and the IPC pseudo-origin keep the policy valid for any command transport that goes
  // over fetch; ours goes over the script message handler, which no policy governs.
  policy += "connect-src 'self' ipc: http://ipc.localhost " + site + " " + socket_site + "; ";
  policy += "img-src 'self' data: https:";
  if (config::kDevelopmentBuild) policy += " " + site;  // the local site serves over plain HTTP
  policy += "; ";
  // No nonce here on purpose: the host injects no styles, and a nonce in style-src would make
  // browsers ignore 'unsafe-inline', which the component kit's run-time styles depend on.
  policy += "style-src 'self' 'unsafe-inline'; ";
  policy += "font-src 'self' data:; ";
  policy += "script-src 'self'";
  for (const auto hash : script_hashes) {
    policy += " ";
    policy += hash;
  }
  if (!script_nonce.empty()) {
    policy += " 'nonce-";
    policy += script_nonce;
    policy += "'";
  }
  return policy;
}

std::string make_nonce() {
  // A nonce must not be guessable by content that tries to smuggle a script in.
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got > 0) filled += static_cast<std::size_t>(got);
  }
  gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
  std::string nonce(encoded);
  g_free(encoded);
  return nonce;
}

}  // namespace talvane::content
