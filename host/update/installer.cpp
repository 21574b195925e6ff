/*
 * Installs an update on disk. The downloaded .tar.gz is streamed into a temporary file beside the
 * executable, verified through its descriptor, and its first regular entry named for the
 * executable is unpacked into a second temporary file. That file is then renamed over the old
 * executable. Installer holds both descriptors and paths, and its destructor closes and unlinks
 * whatever is still recorded. Calls go begin, then write for each downloaded chunk, then finish,
 * with checkpoint_ called after each step. GunzipReader and the tar header helpers read the
 * archive as 512-byte blocks.
 */
#include "update/installer.h"

#include <dirent.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "update/feed.h"

namespace talvane::update {
namespace {

// "app" gives ".", "/app" gives "/", and "/opt/t/app" gives "/opt/t".
std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Loops because write may accept fewer bytes than asked; an interrupted call is retried, and any
// other failure throws with the system's message.
void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw UpdateError(std::string("The update could not be written: ") + std::strerror(errno) + ".");
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// mkostemp replaces the six X's with a unique suffix and creates the file exclusively, changing
// the template in place, hence the writable copy. Creating it in the executable's own folder keeps
// the later rename on one filesystem.
int make_temporary(const std::string& folder, std::string& path) {
  std::string pattern = folder + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) throw UpdateError("The update cannot be saved beside the app: " + std::string(std::strerror(errno)) + ".");
  path = buffer.data();
  return fd;
}

// Reads the whole gzip stream through GIO's decompressor, handing out plain bytes.
class GunzipReader {
 public:
  explicit GunzipReader(int fd) : fd_(fd), converter_(G_CONVERTER(g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP))) {}
  ~GunzipReader() { g_object_unref(converter_); }
  GunzipReader(const GunzipReader&) = delete;
  GunzipReader& operator=(const GunzipReader&) = delete;

  // Fills `out` completely, or returns false at the end of the stream before any byte.
  bool read_exact(char* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      // Output is used up, so more is pulled: running out with nothing copied yet is a clean end,
      // while running out midway means the stream stopped inside a record.
      if (out_pos_ == out_len_) {
        if (!refill()) {
          if (got == 0) return false;
          throw UpdateError("The update package is cut short.");
        }
        continue;
      }
      const std::size_t n = std::min(size - got, out_len_ - out_pos_);
      std::memcpy(out + got, out_buf_.data() + out_pos_, n);
      out_pos_ += n;
      got += n;
    }
    return true;
  }

 private:
  // Each pass reads more input once the last read is fully consumed, then converts. INPUT_AT_END
  // is passed only after read returned 0, so the decompressor can flush its tail. Returns true
  // when output is ready and false once the gzip stream is finished. Throws when input has ended
  // and the decompressor neither finished nor consumed anything.
  bool refill() {
    while (true) {
      if (finished_) return false;
      if (in_pos_ == in_len_ && !eof_) {
        ssize_t n;
        do n = ::read(fd_, in_buf_.data(), in_buf_.size());
        while (n < 0 && errno == EINTR);
        if (n < 0) throw UpdateError("The update package could not be read.");
        in_len_ = static_cast<std::size_t>(n);
        in_pos_ = 0;
        eof_ = n == 0;
      }
      gsize read = 0, written = 0;
      GError* error = nullptr;
      const auto result = g_converter_convert(converter_, in_buf_.data() + in_pos_, in_len_ - in_pos_, out_buf_.data(),
                                              out_buf_.size(), eof_ ? G_CONVERTER_INPUT_AT_END : G_CONVERTER_NO_FLAGS,
                                              &read, &written, &error);
      if (result == G_CONVERTER_ERROR) {
        g_error_free(error);
        throw UpdateError("The update package is not a gzip file.");
      }
      in_pos_ += read;
      // Restarting at offset 0 loses nothing because refill is only called after every earlier
      // output byte was handed out.
      out_pos_ = 0;
      out_len_ = written;
      if (result == G_CONVERTER_FINISHED) finished_ = true;
      if (written > 0) return true;
      if (finished_) return false;
      if (eof_ && read == 0) throw UpdateError("The update package is cut short.");
    }
  }

  int fd_;
  GConverter* converter_;
  std::vector<char> in_buf_ = std::vector<char>(1 << 16);
  std::vector<char> out_buf_ = std::vector<char>(1 << 16);
  std::size_t in_pos_ = 0, in_len_ = 0, out_pos_ = 0, out_len_ = 0;
  bool eof_ = false;
  bool finished_ = false;
};

// Accepts leading spaces, at least one octal digit, then the field's end, a NUL or a space; e.g.
// "00000001750" followed by NUL gives 1000. The check before each digit keeps value * 8 within 64
// bits.
std::uint64_t octal_field(const char* field, std::size_t size) {
  std::uint64_t value = 0;
  std::size_t i = 0;
  while (i < size && field[i] == ' ') ++i;
  bool any = false;
  for (; i < size && field[i] >= '0' && field[i] <= '7'; ++i) {
    if (value > (UINT64_MAX >> 3)) throw UpdateError("The update package is damaged.");
    value = value * 8 + static_cast<std::uint64_t>(field[i] - '0');
    any = true;
  }
  if (!any || (i < size && field[i] != '\0' && field[i] != ' ')) throw UpdateError("The update package is damaged.");
  return value;
}

// Ustar headers keep the name in the first 100 bytes and an optional prefix of up to 155 bytes at
// offset 345, joined with a slash when the magic at offset 257 reads ustar.
std::string entry_name(const char* header) {
  std::string name(header, strnlen(header, 100));
  if (std::memcmp(header + 257, "ustar", 5) == 0 && header[345] != '\0')
    name = std::string(header + 345, strnlen(header + 345, 155)) + "/" + name;
  return name;
}

// Trailing slashes are dropped and only the last segment is compared, so "pkg/talvane" and
// "talvane" both match.
bool names_executable(std::string_view name) {
  while (!name.empty() && name.back() == '/') name.remove_suffix(1);
  const auto slash = name.rfind('/');
  return (slash == std::string_view::npos ? name : name.substr(slash + 1)) == kPackagedExecutable;
}

}  // namespace

void unpack_executable(int package_fd, int out_fd, std::uint64_t max_bytes, const Checkpoint& checkpoint) {
  if (lseek(package_fd, 0, SEEK_SET) != 0) throw UpdateError("The update package could not be read.");
  GunzipReader reader(package_fd);
  std::vector<char> block(512);
  std::vector<char> chunk(1 << 20);
  std::uint64_t skipped_total = 0;
  while (true) {
    if (!reader.read_exact(block.data(), block.size())) break;
    if (std::all_of(block.begin(), block.end(), [](char c) { return c == 0; })) break;  // end of archive
    // The size is at header offset 124 and the type flag at 156, where '0' or NUL marks a regular
    // file. Data fills whole blocks: size 1000 takes (1000 + 511) / 512 * 512 = 1024 bytes.
    const std::uint64_t size = octal_field(block.data() + 124, 12);
    const char type = block[156];
    const bool regular = type == '0' || type == '\0';
    const std::uint64_t padded = (size + 511) / 512 * 512;
    // Only the first matching regular entry is written; its header size is checked against
    // max_bytes before any of its data is copied.
    if (regular && names_executable(entry_name(block.data()))) {
      if (size > max_bytes) throw UpdateError("The update is larger than this app accepts.");
      std::uint64_t left = size;
      while (left > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        if (!reader.read_exact(chunk.data(), n)) throw UpdateError("The update package is cut short.");
        write_all(out_fd, chunk.data(), n);
        left -= n;
        if (checkpoint) checkpoint("unpacking");
      }
      // The padding is under 512 bytes, so the header block serves as scratch space for it.
      if (padded > size && !reader.read_exact(block.data(), static_cast<std::size_t>(padded - size)))
        throw UpdateError("The update package is cut short.");
      if (size == 0) throw UpdateError("The update package holds an empty app.");
      return;
    }
    // Anything else (notes, folders, long-name records) is passed over, within the same cap.
    skipped_total += padded;
    // Skipped entries count against the same limit, so a package cannot make the reader decompress
    // without end.
    if (skipped_total > max_bytes) throw UpdateError("The update is larger than this app accepts.");
    for (std::uint64_t left = padded; left > 0;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
      if (!reader.read_exact(chunk.data(), n)) throw UpdateError("The update package is cut short.");
      left -= n;
    }
  }
  throw UpdateError("The update package holds no app.");
}

void check_trusted_comment(const Signature& signature, std::string_view file_name, std::string_view feed_version,
                           std::string_view running_version) {
  const auto fields = trusted_fields(signature.trusted_comment);
  const auto file = fields.find("file");
  const auto version = fields.find("version");
  if (file == fields.end() || version == fields.end())
    throw UpdateError("The update's signature does not name its version and file.");
  if (file->second != file_name) throw UpdateError("The update's signature is for another file.");
  if (version->second != feed_version) throw UpdateError("The update's signature is for another version.");
  // Equal versions are refused too, since is_newer_version gives false when every part matches.
  if (!is_newer_version(version->second, running_version))
    throw UpdateError("The update is not newer than the running version.");
}

Installer::Installer(InstallPlan plan, Checkpoint checkpoint) : plan_(std::move(plan)), checkpoint_(std::move(checkpoint)) {}

// After a successful finish both paths are empty, so only files that never reached their final
// place are deleted.
Installer::~Installer() {
  if (package_fd_ >= 0) close(package_fd_);
  if (unpacked_fd_ >= 0) close(unpacked_fd_);
  if (!package_path_.empty()) unlink(package_path_.c_str());
  if (!unpacked_path_.empty()) unlink(unpacked_path_.c_str());
}

void Installer::step(std::string_view name) {
  if (checkpoint_) checkpoint_(name);
}

void Installer::begin() {
  // Refused before a byte is fetched: nothing the signature could say would make it acceptable.
  check_trusted_comment(plan_.signature, plan_.file_name, plan_.feed_version, plan_.running_version);
  package_fd_ = make_temporary(folder_of(plan_.executable), package_path_);
  step("package created");
}

void Installer::write(const char* data, std::size_t size) {
  // The running total is checked before writing, so a chunk that would pass max_bytes is never
  // stored.
  written_ += size;
  if (written_ > plan_.max_bytes) throw UpdateError("The update is larger than this app accepts.");
  write_all(package_fd_, data, size);
  step("package written");
}

// The package is synced and verified through the same descriptor it was written to before anything
// is unpacked. The unpacked file is made runnable and synced before the rename, so the
// executable's name never points at unsynced or non-runnable content.
void Installer::finish() {
  if (fsync(package_fd_) != 0) throw UpdateError("The update could not be saved.");
  step("package synced");
  verify_descriptor(plan_.key, plan_.signature, package_fd_, plan_.max_bytes);
  step("package verified");
  const std::string folder = folder_of(plan_.executable);
  unpacked_fd_ = make_temporary(folder, unpacked_path_);
  step("executable created");
  unpack_executable(package_fd_, unpacked_fd_, plan_.max_bytes, checkpoint_);
  step("executable unpacked");
  if (fchmod(unpacked_fd_, 0755) != 0) throw UpdateError("The update could not be made runnable.");
  step("executable made runnable");
  if (fsync(unpacked_fd_) != 0) throw UpdateError("The update could not be saved.");
  step("executable synced");
  close(unpacked_fd_);
  unpacked_fd_ = -1;
  if (rename(unpacked_path_.c_str(), plan_.executable.c_str()) != 0)
    throw UpdateError("The update could not replace the app: " + std::string(std::strerror(errno)) + ".");
  // Clearing the path right after the rename keeps the destructor from unlinking the newly
  // installed executable.
  unpacked_path_.clear();
  step("executable replaced");
  // The rename is only durable once the folder itself is synced.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened or synced does not fail the install, since the new executable
  // is already in place.
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  step("folder synced");
  close(package_fd_);
  package_fd_ = -1;
  unlink(package_path_.c_str());
  package_path_.clear();
  step("package removed");
}

// Renaming into the folder needs write and search permission there, and the executable must
// already exist.
bool can_replace(const std::string& executable) {
  return !executable.empty() && access(folder_of(executable).c_str(), W_OK | X_OK) == 0 &&
         access(executable.c_str(), F_OK) == 0;
}

// Deletes each entry in the executable's folder whose name starts with kTemporaryPrefix; an
// unreadable folder or a failed unlink is passed over silently.
void remove_leftovers(const std::string& executable) {
  const std::string folder = folder_of(executable);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    if (std::string_view(entry->d_name).substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix)
      unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace talvane::update
