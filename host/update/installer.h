#pragma once
// Puts a downloaded package in place of the executable the app was started from. The package is
// written to a temporary file beside that executable, verified through its open descriptor (a
// path could be swapped under us), unpacked to a second temporary file, made executable and
// synced, then renamed over the old file in one step. A kill at any moment leaves either the old
// executable or the new one, never half of either; leftovers are removed at the next start.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "update/signature.h"

namespace talvane::update {

// Temporary files carry this prefix so the next start can find what an interrupted install left.
inline constexpr std::string_view kTemporaryPrefix = ".talvane-update-";
// The name of the executable inside the package.
inline constexpr std::string_view kPackagedExecutable = "talvane";

struct InstallPlan {
  std::string executable;       // absolute path of the file to replace
  PublicKey key;
  Signature signature;
  std::string file_name;        // the package's name as downloaded
  std::string feed_version;     // the version the feed announced
  std::string running_version;  // the version of this executable
  std::uint64_t max_bytes = 0;  // largest package (and largest unpacked executable) accepted
};

// Called between the steps, with the step's name; tests stop the process there.
using Checkpoint = std::function<void(std::string_view step)>;

class Installer {
 public:
  Installer(InstallPlan plan, Checkpoint checkpoint = {});
  ~Installer();  // removes what a failed or abandoned install left
  Installer(const Installer&) = delete;
  Installer& operator=(const Installer&) = delete;

  // Creates the package's temporary file. Throws UpdateError (e.g. a folder we cannot write).
  void begin();
  void write(const char* data, std::size_t size);
  // Verifies, unpacks and renames into place. Throws UpdateError; the old executable stays.
  void finish();

 private:
  void step(std::string_view name);
  InstallPlan plan_;
  Checkpoint checkpoint_;
  std::string package_path_;
  std::string unpacked_path_;
  int package_fd_ = -1;
  int unpacked_fd_ = -1;
  std::uint64_t written_ = 0;
};

// Whether this user may replace `executable` (its folder must be writable for the rename).
bool can_replace(const std::string& executable);

// Removes temporary files an interrupted install left beside `executable`.
void remove_leftovers(const std::string& executable);

// The signed comment must name this very package and the announced version, which must be newer
// than the running one: no rollback, no swapping one signed package for another.
void check_trusted_comment(const Signature& signature, std::string_view file_name, std::string_view feed_version,
                           std::string_view running_version);

// Writes the executable inside the .tar.gz read from `package_fd` (from its start) to `out_fd`.
void unpack_executable(int package_fd, int out_fd, std::uint64_t max_bytes, const Checkpoint& checkpoint);

}  // namespace talvane::update
