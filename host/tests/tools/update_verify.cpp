// Verifies a file against a minisign public key and signature with the updater's own checker,
// as `minisign -Vm` does: the update benchmark times the two side by side on the same file.
//   update-verify <public key file> <signature file> <file>     (exit 0: verified)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "update/signature.h"

static std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: update-verify <public key file> <signature file> <file>\n");
    return 2;
  }
  try {
    const auto key = talvane::update::parse_public_key_file(slurp(argv[1]));
    const auto signature = talvane::update::parse_signature(slurp(argv[2]));
    const int fd = open(argv[3], O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw talvane::update::UpdateError("cannot open the file");
    talvane::update::verify_descriptor(key, signature, fd, 1ULL << 34);
    close(fd);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
