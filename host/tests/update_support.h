/*
 * Helpers for the updater tests. Scratch gives each test a private temporary folder that is
 * deleted along with it, and put and read_file move bytes in and out of that folder. TestKey makes
 * libsodium Ed25519 keys and writes key files and signatures in minisign's text layout.
 * make_package lays out a folder in a Scratch and archives it with the system tar, returning the
 * archive bytes.
 */
#pragma once
// Shared by the updater's tests: scratch folders, signing in the minisign format with a key made
// here, and packages built with the system's tar.
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace talvane::update::testing {

// The encoded length counts a terminating NUL, which the strlen resize drops. For example, 42
// bytes give 56 characters in a 57-byte buffer.
inline std::string b64(const unsigned char* data, std::size_t size) {
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

struct TestKey {
  std::array<unsigned char, 8> id{};
  std::array<unsigned char, 32> pk{};
  std::array<unsigned char, 64> sk{};

  // sodium_init must succeed before any key or random call, so a failure aborts.
  TestKey() {
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(pk.data(), sk.data());
    randombytes_buf(id.data(), id.size());
  }

  // Builds 42 raw bytes: two marker bytes, the 8-byte id at offset 2 and the 32-byte public key at
  // offset 10.
  std::string public_file() const {
    std::array<unsigned char, 42> raw{'E', 'd'};
    std::memcpy(raw.data() + 2, id.data(), 8);
    std::memcpy(raw.data() + 10, pk.data(), 32);
    return "untrusted comment: test key\n" + b64(raw.data(), raw.size()) + "\n";
  }
  // The whole key file text is base64-encoded again into a single line.
  std::string public_setting() const {
    const std::string file = public_file();
    return b64(reinterpret_cast<const unsigned char*>(file.data()), file.size());
  }

  // The prehashed form signs the 64-byte BLAKE2b digest of the data, and the other form signs the
  // data itself. Either way, the global signature covers those 64 signature bytes followed by the
  // trusted comment.
  std::string sign(std::string_view data, std::string_view trusted, bool prehashed = true) const {
    std::array<unsigned char, 74> raw{'E', prehashed ? static_cast<unsigned char>('D') : static_cast<unsigned char>('d')};
    std::memcpy(raw.data() + 2, id.data(), 8);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (prehashed) {
      std::array<unsigned char, 64> digest{};
      crypto_generichash(digest.data(), digest.size(), bytes, data.size(), nullptr, 0);
      crypto_sign_detached(raw.data() + 10, nullptr, digest.data(), digest.size(), sk.data());
    } else {
      crypto_sign_detached(raw.data() + 10, nullptr, bytes, data.size(), sk.data());
    }
    std::string global_input(reinterpret_cast<const char*>(raw.data() + 10), 64);
    global_input += trusted;
    std::array<unsigned char, 64> global{};
    crypto_sign_detached(global.data(), nullptr, reinterpret_cast<const unsigned char*>(global_input.data()),
                         global_input.size(), sk.data());
    return "untrusted comment: test signature\n" + b64(raw.data(), raw.size()) + "\ntrusted comment: " +
           std::string(trusted) + "\n" + b64(global.data(), global.size()) + "\n";
  }
};

struct Scratch {
  std::filesystem::path dir;
  // mkdtemp replaces XXXXXX in pattern and creates the folder, so each Scratch gets its own.
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "talvane-update-test-XXXXXX").string();
    dir = mkdtemp(pattern.data());
  }
  // Removal errors are ignored so the destructor does not throw.
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  // Creates any missing parent folders, so names may contain slashes, and an existing file is
  // overwritten.
  std::filesystem::path put(const std::string& name, std::string_view content, bool executable = false) const {
    const auto path = dir / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    if (executable) chmod(path.c_str(), 0755);
    return path;
  }
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A stand-in app: a script that prints its version, as the real one does for --version.
inline std::string fake_app(std::string_view version) {
  return "#!/bin/sh\necho " + std::string(version) + "\n";
}

// A .tar.gz holding `talvane-<version>/talvane` (the executable) and a note beside it.
inline std::string make_package(const Scratch& scratch, std::string_view version, std::string_view executable) {
  // Each version gets its own source folder. Archiving "." with -C puts talvane-<version> at the
  // top of the archive.
  const std::string folder = "pkg-src-" + std::string(version);
  scratch.put(folder + "/talvane-" + std::string(version) + "/NOTES", "notes\n");
  scratch.put(folder + "/talvane-" + std::string(version) + "/talvane", executable, true);
  const auto out = scratch.dir / ("pkg-" + std::string(version) + ".tar.gz");
  const std::string command = "tar -czf '" + out.string() + "' -C '" + (scratch.dir / folder).string() + "' .";
  if (std::system(command.c_str()) != 0) std::abort();
  return read_file(out);
}

}  // namespace talvane::update::testing
