#include "tray/tray_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "tray/keep_playing.h"

namespace talvane::tray {
namespace {

class FakeShell : public Shell {
 public:
  void emit_event(std::string_view name, const nlohmann::json&, std::function<void(bool)> done) override {
    events.emplace_back(name);
    done(true);
  }
  void request_exit(int) override {}
  void show_main_window() override { ++shown; }
  std::vector<std::string> events;
  int shown = 0;
};

class FakeTray : public TrayIcon {
 public:
  void set_visible(bool v) override { visible.push_back(v); }
  void show_status(const TrayStatus& s) override { statuses.push_back(s); }
  std::vector<bool> visible;
  std::vector<TrayStatus> statuses;
};

struct NameCase {
  const char* label;
  std::optional<std::string> name;
  std::string text;
};
class TrayStatusText : public testing::TestWithParam<NameCase> {};

TEST_P(TrayStatusText, ShowsATrimmedValidNameOrNotInTheRealm) {
  const auto status = status_for(GetParam().name);
  EXPECT_EQ(status.text, GetParam().text);
  EXPECT_EQ(status.tooltip, "Talvane \u2014 " + GetParam().text);
  EXPECT_EQ(status.in_realm, GetParam().text != "Not in the realm");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayStatusText,
    testing::Values(NameCase{"plain", "Frodo", "Frodo \u00B7 in the realm"},
                    NameCase{"padded", "   Frodo Baggins \t", "Frodo Baggins \u00B7 in the realm"},
                    NameCase{"null", std::nullopt, "Not in the realm"}, NameCase{"empty", "", "Not in the realm"},
                    NameCase{"blanks", "    ", "Not in the realm"},
                    NameCase{"63_after_trim", "  " + std::string(63, 'n') + "  ", std::string(63, 'n') + " \u00B7 in the realm"},
                    NameCase{"64_chars", std::string(64, 'n'), "Not in the realm"},
                    NameCase{"inner_tab", "Frodo\tBaggins", "Not in the realm"},
                    NameCase{"inner_c1_control", "Fro\xC2\x85" "do", "Not in the realm"},
                    // NEL is white space as well as a C1 control: trimmed away at the ends.
                    NameCase{"trailing_nel", "Frodo\xC2\x85", "Frodo \u00B7 in the realm"}),
    [](const auto& info) { return std::string(info.param.label); });

// Records and shell outlive any leaving timer a quit starts, as in the app.
struct World {
  Records& records = *new Records();
  FakeShell& shell = *new FakeShell();
  std::filesystem::path dir;
  std::filesystem::path file;
  World() {
    dir = std::filesystem::temp_directory_path() / ("tray-" + std::to_string(::getpid()) + "-" +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    file = dir / "com.talvane5.desktop" / "keep-playing";
  }
  ~World() { std::filesystem::remove_all(dir); }
  void write_file(const std::string& content) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << content;
  }
  std::string file_content() const {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

struct StartCase {
  const char* label;
  std::optional<std::string> file;  // none: no file
  bool keep_playing;
};
class SetUpStep : public testing::TestWithParam<StartCase> {};

TEST_P(SetUpStep, ReadsTheFileThenBuildsTheTrayVisibleOnlyWhenKeepingOn) {
  World world;
  if (GetParam().file) world.write_file(*GetParam().file);
  world.records.background.keep_playing = !GetParam().keep_playing;  // the step must set it either way
  auto tray = std::make_shared<FakeTray>();
  std::optional<bool> built_visible;
  set_up(world.records, world.shell, world.file, [&](TrayActions, bool visible) {
    built_visible = visible;
    return std::variant<std::shared_ptr<TrayIcon>, std::string>(tray);
  });
  EXPECT_EQ(world.records.background.keep_playing.load(), GetParam().keep_playing);
  EXPECT_EQ(built_visible, GetParam().keep_playing);
  EXPECT_EQ(world.records.background.tray, tray);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetUpStep,
                         testing::Values(StartCase{"zero_line", "0\n", false}, StartCase{"two_zeros", "00", true},
                                         StartCase{"a_word", "off", true}, StartCase{"one", "1", true},
                                         StartCase{"missing", std::nullopt, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SetUpStep, WithoutATrayItSaysWhyAndRunsOn) {
  World world;
  testing::internal::CaptureStderr();
  set_up(world.records, world.shell, world.file,
         [](TrayActions, bool) { return std::variant<std::shared_ptr<TrayIcon>, std::string>(std::string("no service here")); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "No tray icon: no service here\n");
  EXPECT_EQ(world.records.background.tray, nullptr);

  // keep_playing_set still changes, persists and shows the window; tray_status shows nothing.
  set_keep_playing(world.records, world.shell, world.file, false);
  EXPECT_FALSE(world.records.background.keep_playing.load());
  EXPECT_EQ(world.file_content(), "0");
  EXPECT_EQ(world.shell.shown, 1);
  show_tray_status(world.records, "Frodo");
}

TEST(SetUpStep, AMissingIndicatorLibraryIsReportedNotFatal) {
  const auto built = build_indicator_tray(TrayActions{[] {}, [] {}}, true, {"libno-such-indicator.so.1"});
  ASSERT_TRUE(std::holds_alternative<std::string>(built));
  EXPECT_NE(std::get<std::string>(built).find("libno-such-indicator.so.1"), std::string::npos) << std::get<std::string>(built);
}

TEST(SetUpStep, TheMenuShowsTheWindowAndQuitStartsTheLeave) {
  World world;
  TrayActions actions;
  set_up(world.records, world.shell, world.file, [&](TrayActions given, bool) {
    actions = std::move(given);
    return std::variant<std::shared_ptr<TrayIcon>, std::string>(std::make_shared<FakeTray>());
  });
  actions.show();
  EXPECT_EQ(world.shell.shown, 1);
  actions.quit();
  actions.quit();
  EXPECT_EQ(world.shell.events, std::vector<std::string>{"talvane-leaving"});
  EXPECT_TRUE(world.records.leaving.started.load());
}

struct SwitchCase {
  const char* label;
  bool before;
  bool on;
  const char* file_after;  // the stored file: untouched ("keep") unless the value changed
  int shown;
};
class KeepPlayingSet : public testing::TestWithParam<SwitchCase> {};

TEST_P(KeepPlayingSet, SwapsShowsOrHidesPersistsChangesAndShowsTheWindowWhenOff) {
  const auto& c = GetParam();
  World world;
  world.write_file("keep");
  auto tray = std::make_shared<FakeTray>();
  world.records.background.tray = tray;
  world.records.background.keep_playing = c.before;
  set_keep_playing(world.records, world.shell, world.file, c.on);
  EXPECT_EQ(world.records.background.keep_playing.load(), c.on);
  EXPECT_EQ(tray->visible, std::vector<bool>{c.on});
  EXPECT_EQ(world.file_content(), c.file_after);
  EXPECT_EQ(world.shell.shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeepPlayingSet,
                         testing::Values(SwitchCase{"on_to_off", true, false, "0", 1}, SwitchCase{"off_to_on", false, true, "1", 0},
                                         SwitchCase{"on_again", true, true, "keep", 0},
                                         // Off again still brings the window back.
                                         SwitchCase{"off_again", false, false, "keep", 1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(KeepPlayingSet, AnUnwritableFileLeavesTheFlagInMemory) {
  World world;
  std::filesystem::create_directories(world.dir);
  std::ofstream(world.dir / "com.talvane5.desktop") << "a file where the folder should be";
  world.records.background.keep_playing = true;
  set_keep_playing(world.records, world.shell, world.file, false);
  EXPECT_FALSE(world.records.background.keep_playing.load());
  EXPECT_EQ(world.shell.shown, 1);
}

TEST(TrayStatusCommand, UpdatesTheBuiltTray) {
  World world;
  auto tray = std::make_shared<FakeTray>();
  world.records.background.tray = tray;
  show_tray_status(world.records, "  Sam ");
  show_tray_status(world.records, std::nullopt);
  ASSERT_EQ(tray->statuses.size(), 2u);
  EXPECT_EQ(tray->statuses[0], status_for("Sam"));
  EXPECT_TRUE(tray->statuses[0].in_realm);
  EXPECT_FALSE(tray->statuses[1].in_realm);
}

}  // namespace
}  // namespace talvane::tray
