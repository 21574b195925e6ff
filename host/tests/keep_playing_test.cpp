/*
 * Checks how the keep-playing setting is parsed from file text, written to and read back from a
 * file, and located under the XDG config directory.
 */
#include "tray/keep_playing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace talvane::tray {
namespace {

struct ContentCase {
  const char* content;
  bool on;
  friend void PrintTo(const ContentCase& c, std::ostream* os) { *os << '"' << c.content << '"'; }
};
class KeepPlayingFile : public testing::TestWithParam<ContentCase> {};

// Surrounding whitespace is ignored, so " \t0\r\n" is off, but anything else, including an empty
// file, "00" and "0 0", leaves the setting on.
TEST_P(KeepPlayingFile, OnlyAZeroTurnsItOff) {
  EXPECT_EQ(parse_keep_playing(GetParam().content), GetParam().on) << '"' << GetParam().content << '"';
}

INSTANTIATE_TEST_SUITE_P(Contents, KeepPlayingFile,
                         testing::Values(ContentCase{"0", false}, ContentCase{"0\n", false}, ContentCase{" \t0\r\n", false},
                                         ContentCase{"1", true}, ContentCase{"", true}, ContentCase{"00", true},
                                         ContentCase{"off", true}, ContentCase{"0 0", true}, ContentCase{"false", true}));

TEST(KeepPlayingFile, RoundTripsAndToleratesAbsence) {
  // A per-process directory keeps parallel runs apart, and the nested level checks that writing
  // creates missing parent directories.
  const auto dir = std::filesystem::temp_directory_path() / ("kp-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto file = dir / "nested" / "keep-playing";
  EXPECT_TRUE(read_keep_playing(file)) << "a missing file means on";
  ASSERT_TRUE(write_keep_playing(file, false));
  EXPECT_FALSE(read_keep_playing(file));
  ASSERT_TRUE(write_keep_playing(file, true));
  EXPECT_TRUE(read_keep_playing(file));
  std::filesystem::remove_all(dir);
}

TEST(KeepPlayingFile, LivesInTheConfigDirectoryUnderTheIdentifier) {
  // Overwrites the variable for the rest of the process; the expected path is the config home,
  // then the identifier, then keep-playing.
  setenv("XDG_CONFIG_HOME", "/tmp/talvane-config-test", 1);
  EXPECT_EQ(keep_playing_file().string(), "/tmp/talvane-config-test/com.talvane5.desktop/keep-playing");
}

}  // namespace
}  // namespace talvane::tray
