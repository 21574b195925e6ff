/*
 * Parses signing-key and signature files made of comment lines and Base64 lines, and verifies
 * their Ed25519 signatures with libsodium. A key file yields a key id and a key. A signature file
 * yields the algorithm (plain, or prehashed with crypto_generichash), key id, signature, trusted
 * comment and global signature. Both verify paths check the key id first, then the signature over
 * the data or its digest, then the global signature over the signature bytes followed by the
 * trusted comment. trusted_fields splits that comment so the installer can match file and version.
 */
#include "update/signature.h"

#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace talvane::update {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// Longer lines than these are not something our signer writes; refusing them keeps a hostile
// feed from making us hold large texts.
constexpr std::size_t kMaxCommentBytes = 1024;
constexpr std::size_t kMaxTrustedCommentBytes = 8192;

// sodium_init runs once per process; if it failed, every later call throws too, because the once
// flag is never reset.
void ensure_sodium() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  if (!ready) throw UpdateError("The signature checker could not start.");
}

// Splits into lines at "\n", dropping one "\r" before each.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // Empty text gives no lines, and a final "\n" ends the last line without adding an empty one:
  // "a\nb\n" gives two lines, "a\nb\n\n" three.
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Base64 of exactly `size` bytes with no stray characters. The unused low bits of the last
// character are ignored, as the reference verifier ignores them: they carry no part of the
// signature, and refusing them would turn away signatures the publishers' tools accept.
// libsodium 1.0.18 decodes some bytes outside the alphabet (those above 0x7f) as if they were in
// it, so every character is checked here first.
bool only_base64(std::string_view b64) {
  // At most two '=' may end the text; empty text or text of only '=' gives data_end 0 and fails.
  const auto data_end = b64.find_last_not_of('=') + 1;
  if (data_end == 0 || b64.size() - data_end > 2) return false;
  return b64.substr(0, data_end).find_first_not_of(kAlphabet) == std::string_view::npos;
}

template <std::size_t N>
bool decode_exact(std::string_view b64, std::array<unsigned char, N>& out) {
  if (!only_base64(b64)) return false;
  std::string text(b64);
  const std::size_t padding = text.size() - std::min(text.size(), text.find_last_not_of('=') + 1);
  // Clears the last data character's unused low bits before decoding: two bits with one '=', four
  // with two. E.g. 'B' (index 1) under mask 0x3C becomes 'A'.
  if (padding > 0 && padding < 3 && text.size() > padding) {
    const auto at = text.size() - padding - 1;
    const auto index = kAlphabet.find(text[at]);
    if (index != std::string_view::npos) text[at] = kAlphabet[index & (padding == 1 ? 0x3C : 0x30)];
  }
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return false;
  // The whole text must be consumed and must decode to exactly N bytes, so well-formed Base64 of
  // another length is refused.
  return end == text.data() + text.size() && length == N;
}

// The buffer starts at the encoded length, which decoded output never exceeds, and is cut to the
// decoded length.
std::string decode_text(std::string_view b64) {
  if (!only_base64(b64)) throw UpdateError("The update signing key is not valid Base64.");
  std::string out(b64.size(), '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), b64.data(), b64.size(), nullptr,
                        &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != b64.data() + b64.size())
    throw UpdateError("The update signing key is not valid Base64.");
  out.resize(length);
  return out;
}

void check_global(const PublicKey& key, const Signature& signature) {
  // Altering the trusted comment breaks this check even while the file signature still holds.
  std::string signed_part(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
  signed_part += signature.trusted_comment;
  if (crypto_sign_verify_detached(signature.global_signature.data(),
                                  reinterpret_cast<const unsigned char*>(signed_part.data()), signed_part.size(),
                                  key.key.data()) != 0)
    throw UpdateError("The update's signed comment does not verify.");
}

void check_key(const PublicKey& key, const Signature& signature) {
  ensure_sodium();
  // Starting libsodium here covers both verify paths, and a key id mismatch throws before any
  // signature arithmetic.
  if (signature.key_id != key.key_id) throw UpdateError("The update is signed with a key this app does not trust.");
}

const std::string_view kBadSignature = "The update's signature does not verify.";

}  // namespace

PublicKey parse_public_key_file(std::string_view text) {
  const auto lines = lines_of(text);
  // A comment line, the key line, nothing after them but an empty line.
  if (lines.size() < 2 || lines.size() > 3 || (lines.size() == 3 && !lines[2].empty()) ||
      lines[0].substr(0, kUntrustedPrefix.size()) != kUntrustedPrefix)
    throw UpdateError("The update signing key is not a key file.");
  // 42 bytes: two algorithm bytes that must read "Ed", an 8-byte key id at offset 2 and the
  // 32-byte key at offset 10.
  std::array<unsigned char, 42> raw{};
  if (!decode_exact(lines[1], raw) || raw[0] != 'E' || raw[1] != 'd')
    throw UpdateError("The update signing key is not an Ed25519 key.");
  PublicKey key;
  std::memcpy(key.key_id.data(), raw.data() + 2, 8);
  std::memcpy(key.key.data(), raw.data() + 10, 32);
  return key;
}

// The setting is Base64 of a whole key file, so it is decoded once and then parsed exactly like a
// file.
PublicKey parse_public_key_setting(std::string_view base64) { return parse_public_key_file(decode_text(base64)); }

Signature parse_signature(std::string_view text) {
  const auto lines = lines_of(text);
  // Untrusted comment, Base64 signature, trusted comment and Base64 global signature, with at most
  // one empty line after them.
  if (lines.size() < 4 || lines.size() > 5 || (lines.size() == 5 && !lines[4].empty()))
    throw UpdateError("The update's signature is not a signature file.");
  if (lines[0].substr(0, kUntrustedPrefix.size()) != kUntrustedPrefix || lines[0].size() > kMaxCommentBytes)
    throw UpdateError("The update's signature is not a signature file.");
  // 74 bytes: the algorithm, "ED" for prehashed or "Ed" for plain, then an 8-byte key id and a
  // 64-byte signature.
  std::array<unsigned char, 74> raw{};
  if (!decode_exact(lines[1], raw)) throw UpdateError("The update's signature is not a signature file.");
  Signature signature;
  if (raw[0] == 'E' && raw[1] == 'D') {
    signature.prehashed = true;
  } else if (raw[0] == 'E' && raw[1] == 'd') {
    signature.prehashed = false;
  } else {
    throw UpdateError("The update's signature uses an unknown algorithm.");
  }
  std::memcpy(signature.key_id.data(), raw.data() + 2, 8);
  std::memcpy(signature.signature.data(), raw.data() + 10, 64);
  // The prefix test runs first, so the subtraction only happens once the line is at least as long
  // as the prefix.
  if (lines[2].substr(0, kTrustedPrefix.size()) != kTrustedPrefix ||
      lines[2].size() - kTrustedPrefix.size() > kMaxTrustedCommentBytes)
    throw UpdateError("The update's signature has no trusted comment.");
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  if (!decode_exact(lines[3], signature.global_signature))
    throw UpdateError("The update's signature is not a signature file.");
  return signature;
}

void verify_bytes(const PublicKey& key, const Signature& signature, std::string_view data) {
  check_key(key, signature);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  int status;
  // Prehashed signatures cover the crypto_generichash_BYTES_MAX-byte digest of the data rather
  // than the data itself.
  if (signature.prehashed) {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), bytes, data.size(), nullptr, 0);
    status = crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(), key.key.data());
  } else {
    status = crypto_sign_verify_detached(signature.signature.data(), bytes, data.size(), key.key.data());
  }
  if (status != 0) throw UpdateError(std::string(kBadSignature));
  check_global(key, signature);
}

void verify_descriptor(const PublicKey& key, const Signature& signature, int fd, std::uint64_t max_bytes) {
  check_key(key, signature);
  // Reads from offset 0 wherever writing left the descriptor.
  if (lseek(fd, 0, SEEK_SET) != 0) throw UpdateError("The downloaded update could not be read.");
  std::vector<unsigned char> buffer(1 << 16);
  std::uint64_t total = 0;
  crypto_generichash_state state;
  std::string whole;  // the legacy form signs the file itself, so it must be held in full
  if (signature.prehashed) crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw UpdateError("The downloaded update could not be read.");
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    // Checked before the bytes are hashed or appended, so the in-memory copy never exceeds
    // max_bytes.
    if (total > max_bytes) throw UpdateError("The update is larger than this app accepts.");
    if (signature.prehashed) {
      crypto_generichash_update(&state, buffer.data(), static_cast<std::size_t>(n));
    } else {
      whole.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n));
    }
  }
  int status;
  if (signature.prehashed) {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash_final(&state, digest.data(), digest.size());
    status = crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(), key.key.data());
  } else {
    status = crypto_sign_verify_detached(signature.signature.data(), reinterpret_cast<const unsigned char*>(whole.data()),
                                         whole.size(), key.key.data());
  }
  if (status != 0) throw UpdateError(std::string(kBadSignature));
  check_global(key, signature);
}

std::map<std::string, std::string> trusted_fields(std::string_view trusted_comment) {
  std::map<std::string, std::string> fields;
  while (true) {
    // Fields are tab-separated and split at the first colon, so values may hold colons. Fields
    // without a colon are dropped, and emplace keeps the first of duplicate keys. E.g.
    // "file:a.tgz\tversion:1.2" gives file a.tgz and version 1.2.
    const auto end = trusted_comment.find('\t');
    const std::string_view field = trusted_comment.substr(0, end);
    const auto colon = field.find(':');
    if (colon != std::string_view::npos) fields.emplace(std::string(field.substr(0, colon)), std::string(field.substr(colon + 1)));
    if (end == std::string_view::npos) break;
    trusted_comment.remove_prefix(end + 1);
  }
  return fields;
}

}  // namespace talvane::update
