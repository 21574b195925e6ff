#pragma once
// Detached signatures in the minisign format, checked with libsodium: the public key is a
// two-line key file, a signature is four lines (untrusted comment, signature, trusted comment,
// global signature). Both signature forms are accepted: "ED" signs the BLAKE2b-512 digest of
// the file, the legacy "Ed" signs the file itself.
#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace talvane::update {

// A refusal with the text the player's dialog (and its log line) shows.
class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PublicKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 32> key{};
};

struct Signature {
  bool prehashed = true;
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 64> signature{};
  std::string trusted_comment;
  std::array<unsigned char, 64> global_signature{};
};

// The key file's text (comment line, key line).
PublicKey parse_public_key_file(std::string_view text);
// The compiled-in setting: the key file in Base64.
PublicKey parse_public_key_setting(std::string_view base64);
Signature parse_signature(std::string_view text);

// Checks the signature of everything readable from `fd` (read from its start, at most
// `max_bytes`), the key id and the global signature over the trusted comment. Throws
// UpdateError when anything does not hold.
void verify_descriptor(const PublicKey& key, const Signature& signature, int fd, std::uint64_t max_bytes);
// The same over bytes in memory.
void verify_bytes(const PublicKey& key, const Signature& signature, std::string_view data);

// The trusted comment's tab-separated "name:value" fields ("timestamp", "file", "version").
std::map<std::string, std::string> trusted_fields(std::string_view trusted_comment);

}  // namespace talvane::update
