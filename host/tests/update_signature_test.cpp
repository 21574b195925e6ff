// Our verifier against the reference tool on the same files: every genuine signature accepted,
// every tampered one refused, and never a verdict that differs from the tool's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <random>

#include "update/signature.h"
#include "update_support.h"

extern char** environ;

namespace talvane::update {
namespace {

using testing::Scratch;

// Starts the reference tool on one file without waiting for it, so several runs can overlap, and
// the caller must reap the returned pid with tool_verdict. Output and errors go to /dev/null, so
// the exit status is the only verdict. If the tool cannot be started, this throws instead of
// counting as a refusal.
pid_t start_tool(const std::filesystem::path& pub, const std::filesystem::path& file, const std::filesystem::path& sig) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string p = pub.string(), m = file.string(), x = sig.string();
  const char* argv[] = {"minisign", "-V", "-q", "-p", p.c_str(), "-m", m.c_str(), "-x", x.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH for the program. argv is cast because the call takes non-const
  // pointers.
  const int spawned = posix_spawnp(&pid, "minisign", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("minisign could not be started");
  return pid;
}

// Waits for the tool to exit. Only a normal exit with status 0 counts as acceptance, and a nonzero
// status or death by a signal counts as refusal.
bool tool_verdict(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool tool_accepts(const std::filesystem::path& pub, const std::filesystem::path& file, const std::filesystem::path& sig) {
  return tool_verdict(start_tool(pub, file, sig));
}

// Parses the key and signature and verifies the same files. Any UpdateError counts as refusal,
// while other exceptions escape and fail the test. The descriptor is closed on both paths.
bool we_accept(const std::filesystem::path& pub, const std::filesystem::path& file, const std::filesystem::path& sig) {
  try {
    const PublicKey key = parse_public_key_file(testing::read_file(pub));
    const Signature signature = parse_signature(testing::read_file(sig));
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    try {
      verify_descriptor(key, signature, fd, 1ULL << 30);
    } catch (...) {
      close(fd);
      throw;
    }
    close(fd);
    return true;
  } catch (const UpdateError&) {
    return false;
  }
}

struct Signed {
  std::string package;
  std::string signature;
};

class ReferenceTool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::system("command -v minisign >/dev/null") != 0) GTEST_SKIP() << "minisign is not installed";
  }
  // Each test gets fresh key pairs in its own scratch folder: k signs everything, and other exists
  // only so ForeignKey can check against a key that did not sign.
  void SetUp() override {
    for (const char* name : {"k", "other"}) {
      const std::string command = "minisign -G -W -p '" + (scratch.dir / name).string() + ".pub' -s '" +
                                  (scratch.dir / name).string() + ".sec' >/dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0);
    }
  }
  // Signs with the tool itself: the legacy form for every third package.
  Signed sign(std::mt19937& random, int index) {
    // Sizes run from 0 to 6000 bytes, and index 0 always gets an empty package.
    std::uniform_int_distribution<int> size(0, 6000);
    std::string package(static_cast<std::size_t>(index == 0 ? 0 : size(random)), '\0');
    for (auto& c : package) c = static_cast<char>(random());
    const auto file = scratch.put("pkg", package);
    const std::string trusted = "timestamp:1700000000\tfile:talvane_1.6." + std::to_string(index) +
                                "_linux.tar.gz\tversion:1.6." + std::to_string(index);
    // With index % 3 == 2 the -l flag is added, so indices 2, 5, 8 and so on get the legacy form
    // and the rest the prehashed one.
    const std::string command = "minisign -S " + std::string(index % 3 == 2 ? "-l " : "") + "-s '" +
                                (scratch.dir / "k.sec").string() + "' -m '" + file.string() + "' -x '" +
                                (scratch.dir / "pkg.sig").string() + "' -t '" + trusted + "' >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("minisign could not sign");
    return {package, testing::read_file(scratch.dir / "pkg.sig")};
  }
  Scratch scratch;
};

// Both verifiers must accept all 100 signatures. legacy counts parsed signatures whose prehashed
// flag is false, and it must be above zero so both forms are exercised.
TEST_F(ReferenceTool, AcceptsEveryGenuineSignatureInBothForms) {
  std::mt19937 random(7);
  int legacy = 0;
  for (int i = 0; i < 100; ++i) {
    const Signed s = sign(random, i);
    scratch.put("case", s.package);
    scratch.put("case.sig", s.signature);
    legacy += parse_signature(s.signature).prehashed ? 0 : 1;
    ASSERT_TRUE(tool_accepts(scratch.dir / "k.pub", scratch.dir / "case", scratch.dir / "case.sig")) << i;
    ASSERT_TRUE(we_accept(scratch.dir / "k.pub", scratch.dir / "case", scratch.dir / "case.sig")) << i;
  }
  EXPECT_GT(legacy, 0);
}

// The tampering a network or a feed could do, each applied to a genuine package and signature.
enum class Mutation { PackageBit, SignatureBit, TrustedCommentBit, GlobalSignatureBit, TruncatePackage,
                      TruncateSignature, ForeignKey, SwappedForm, Count };

// Ten thousand tampered cases cycle through the eight mutations over twenty genuine packages. Our
// verdict must equal the tool's, and any acceptance must leave the package and every parsed
// signature field unchanged.
TEST_F(ReferenceTool, RefusesEveryTamperedSignatureAsTheToolDoes) {
  std::mt19937 random(11);
  std::vector<Signed> genuine;
  for (int i = 0; i < 20; ++i) genuine.push_back(sign(random, i + 1));
  std::array<int, static_cast<int>(Mutation::Count)> tried{};
  int same_bytes = 0;
  struct Case {
    int n;
    Mutation mutation;
    const Signed* base;
    std::string package, signature, pub;
  };
  std::vector<Case> batch;
  for (int n = 0; n < 10000; ++n) {
    const Signed& base = genuine[static_cast<std::size_t>(n) % genuine.size()];
    std::string package = base.package;
    std::string signature = base.signature;
    std::string pub = "k.pub";
    auto mutation = static_cast<Mutation>(n % static_cast<int>(Mutation::Count));
    // Flipping or truncating needs at least one package byte, so an empty package gets a signature
    // flip instead, and tried counts the mutation actually used.
    if (package.empty() && (mutation == Mutation::PackageBit || mutation == Mutation::TruncatePackage))
      mutation = Mutation::SignatureBit;
    ++tried[static_cast<int>(mutation)];
    const auto line_start = [&](int line) {
      std::size_t at = 0;
      for (int i = 0; i < line; ++i) at = signature.find('\n', at) + 1;
      return at;
    };
    // Flips one random bit of one byte in [from, to), keeping the edit inside a single line and
    // off its newline.
    const auto flip_in = [&](std::size_t from, std::size_t to) {
      const std::size_t at = from + random() % (to - from);
      signature[at] = static_cast<char>(signature[at] ^ (1 << (random() % 8)));
    };
    switch (mutation) {
      case Mutation::PackageBit: {
        const std::size_t at = random() % package.size();
        package[at] = static_cast<char>(package[at] ^ (1 << (random() % 8)));
        break;
      }
      case Mutation::SignatureBit: flip_in(line_start(1), line_start(2) - 1); break;
      // The 17 skipped bytes are the "trusted comment: " prefix, so only the comment text changes.
      case Mutation::TrustedCommentBit: flip_in(line_start(2) + 17, line_start(3) - 1); break;
      case Mutation::GlobalSignatureBit: flip_in(line_start(3), line_start(4) - 1); break;
      case Mutation::TruncatePackage: package.resize(random() % package.size()); break;
      // The new length is below size - 1, so the final newline and at least one more byte are cut.
      case Mutation::TruncateSignature: signature.resize(random() % (signature.size() - 1)); break;
      case Mutation::ForeignKey: pub = "other.pub"; break;
      case Mutation::SwappedForm: {
        // Re-encode the signature line with the other form's marker: a signature of one form
        // must never pass as the other.
        const std::size_t from = line_start(1), to = line_start(2) - 1;
        // The 74 decoded bytes are 2 marker bytes, an 8-byte key id and a 64-byte signature, the
        // layout TestKey::sign writes, where byte 1 sets the form.
        std::array<unsigned char, 74> raw{};
        std::size_t length = 0;
        ASSERT_EQ(sodium_base642bin(raw.data(), raw.size(), signature.data() + from, to - from, nullptr, &length, nullptr,
                                    sodium_base64_VARIANT_ORIGINAL), 0);
        raw[1] = raw[1] == 'D' ? 'd' : 'D';
        signature.replace(from, to - from, testing::b64(raw.data(), raw.size()));
        break;
      }
      case Mutation::Count: break;
    }
    batch.push_back({n, mutation, &base, package, signature, pub});
    // The second condition flushes the final batch. The fixed names case0 to case7 are rewritten
    // by each batch, so every verdict is collected before the next batch writes.
    if (batch.size() == 8 || n == 9999) {
      // The tool runs eight at a time: ten thousand runs one by one would take minutes.
      std::vector<pid_t> running;
      for (std::size_t i = 0; i < batch.size(); ++i) {
        const std::string name = "case" + std::to_string(i);
        scratch.put(name, batch[i].package);
        scratch.put(name + ".sig", batch[i].signature);
        running.push_back(start_tool(scratch.dir / batch[i].pub, scratch.dir / name, scratch.dir / (name + ".sig")));
      }
      for (std::size_t i = 0; i < batch.size(); ++i) {
        const Case& c = batch[i];
        const std::string name = "case" + std::to_string(i);
        const bool tool = tool_verdict(running[i]);
        const bool ours = we_accept(scratch.dir / c.pub, scratch.dir / name, scratch.dir / (name + ".sig"));
        ASSERT_EQ(ours, tool) << "mutation " << static_cast<int>(c.mutation) << " case " << c.n << "\n" << c.signature;
        // Base64 has spare bits in its last character; a flip there changes no signed byte, and
        // both verifiers read the same signature. Anything else must be refused.
        if (ours) {
          // The spare bits come from the encoding: 64 bytes leave one byte in the last base64
          // group, which gives 4 unused bits, and the 74-byte line leaves 2.
          ASSERT_EQ(c.package, c.base->package) << c.n;
          const Signature mutated = parse_signature(c.signature), original = parse_signature(c.base->signature);
          ASSERT_TRUE(mutated.signature == original.signature && mutated.global_signature == original.global_signature &&
                      mutated.trusted_comment == original.trusted_comment && mutated.key_id == original.key_id &&
                      mutated.prehashed == original.prehashed)
              << "a tampered signature was accepted: case " << c.n << "\n" << c.signature;
          ++same_bytes;
        }
      }
      batch.clear();
    }
  }
  for (int count : tried) EXPECT_GT(count, 0);
  // Accepted flips must stay under 200, which is 2% of the cases, because only those few spare-bit
  // positions can pass.
  EXPECT_LT(same_bytes, 10000 / 50);
}

}  // namespace
}  // namespace talvane::update
