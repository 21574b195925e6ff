/*
 * Tests the tray service against recording fakes. FakeShell and FakeTray log each call made on
 * them. World builds a Service whose tray factory counts its builds, can be told to refuse, and
 * otherwise hands out one FakeTray while keeping the menu actions and the visibility it was asked
 * for. Tests drive the service directly through set_up, set_keep_playing, tray_host_changed and
 * on_close_requested, or through a CommandChannel whose main loop is turned until answers arrive.
 * Each World works in its own temporary folder named after the process and the test, emptied on
 * creation and removed afterwards.
 */
#include "tray/tray_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include <glib.h>

#include "tray/keep_playing.h"

namespace talvane::tray {
namespace {

class FakeShell : public Shell {
 public:
  // done(true) runs at once, so a caller waiting for the event to be delivered continues inside
  // this same call.
  void emit_event(std::string_view name, const nlohmann::json&, std::function<void(bool)> done) override {
    events.emplace_back(name);
    done(true);
  }
  void request_exit(int) override { ++exits; }
  void show_main_window() override { ++shown; }
  void show_notice(std::string_view text) override { notices.emplace_back(text); }
  // Every record keeps call order and count, so tests can check exact sequences, such as a second
  // quit adding no second event.
  std::vector<std::string> events;
  std::vector<std::string> notices;
  int shown = 0;
  int exits = 0;
};

class FakeTray : public TrayIcon {
 public:
  // Each call is appended rather than overwritten, so a test sees both the values and how many
  // times visibility was set.
  void set_visible(bool v) override { visible.push_back(v); }
  void show_status(const TrayStatus& s) override { statuses.push_back(s); }
  std::vector<bool> visible;
  std::vector<TrayStatus> statuses;
};

// name is what status_for receives, where nullopt means no name at all; text is the status line
// expected back.
struct NameCase {
  const char* label;
  std::optional<std::string> name;
  std::string text;
};
class TrayStatusText : public testing::TestWithParam<NameCase> {};

// The tooltip is always the text behind a fixed prefix, and in_realm is true exactly when the text
// is not the not-in-realm line, so one expected text checks all three fields.
TEST_P(TrayStatusText, ShowsATrimmedValidNameOrNotInTheRealm) {
  const auto status = status_for(GetParam().name);
  EXPECT_EQ(status.text, GetParam().text);
  EXPECT_EQ(status.tooltip, "Talvane \u2014 " + GetParam().text);
  EXPECT_EQ(status.in_realm, GetParam().text != "Not in the realm");
}

// The cases fix the limits. A name is measured after trimming, so 63 letters padded with blanks
// are shown while 64 bare letters are not. A control character left inside the name, such as a tab
// or an inner NEL, rejects the whole name.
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

using Built = std::variant<std::shared_ptr<TrayIcon>, std::string>;

struct World {
  Leaving leaving;
  Background background;
  FakeShell shell;
  std::filesystem::path dir;
  std::filesystem::path file;
  std::shared_ptr<FakeTray> tray = std::make_shared<FakeTray>();
  std::optional<bool> built_visible;
  TrayActions actions;
  int builds = 0;
  std::optional<std::string> refuse;  // the factory's error, while set
  std::unique_ptr<Service> service;

  // The folder joins the process id and the test name, so separate tests and parallel runs never
  // share a keep-playing file. Anything left from an earlier run is removed first.
  World() {
    dir = std::filesystem::temp_directory_path() / ("tray-" + std::to_string(::getpid()) + "-" +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    file = dir / "com.talvane5.desktop" / "keep-playing";
    // builds counts every call, refused ones included, so a test can tell a refused build from no
    // build. A successful build keeps the actions and requested visibility and hands out the
    // shared FakeTray.
    service = std::make_unique<Service>(leaving, background, shell, file, [this](TrayActions given, bool visible) -> Built {
      ++builds;
      if (refuse) return *refuse;
      built_visible = visible;
      actions = std::move(given);
      return tray;
    });
  }
  // The explicit reset destroys the service while its folder still exists. Left to member
  // destruction, it would run only after this body had already removed the folder.
  ~World() {
    service.reset();
    std::filesystem::remove_all(dir);
  }
  // The parent folders are created first, since the file sits two levels below dir, which the
  // constructor has just removed.
  void write_file(const std::string& content) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << content;
  }
  // A missing file reads back as an empty string, not an error.
  std::string file_content() const {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

struct StartCase {
  const char* label;
  // Ends up holding the content written before set_up; nullopt writes no file. keep_playing is the
  // flag expected afterwards.
  std::optional<std::string> file;  // none: no file
  bool keep_playing;
};
class SetUpStep : public testing::TestWithParam<StartCase> {};

TEST_P(SetUpStep, ReadsTheFileThenBuildsTheTrayVisibleOnlyWhenKeepingOn) {
  World world;
  if (GetParam().file) world.write_file(*GetParam().file);
  // Starting from the opposite value means the check passes only if set_up actually writes the
  // flag.
  world.background.keep_playing = !GetParam().keep_playing;  // the step must set it either way
  world.service->set_up(true);
  EXPECT_EQ(world.background.keep_playing.load(), GetParam().keep_playing);
  EXPECT_EQ(world.built_visible, GetParam().keep_playing);
  EXPECT_EQ(world.background.tray, world.tray);
}

// Only a file holding exactly "0", with or without a trailing newline, turns keep-playing off.
// "00", a word, "1" and a missing file all leave it on.
INSTANTIATE_TEST_SUITE_P(Cases, SetUpStep,
                         testing::Values(StartCase{"zero_line", "0\n", false}, StartCase{"two_zeros", "00", true},
                                         StartCase{"a_word", "off", true}, StartCase{"one", "1", true},
                                         StartCase{"missing", std::nullopt, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// set_up(false) means no indicator host is present. The factory is never called, and stderr says
// why.
TEST(SetUpStep, WithNoOneToShowATrayNothingIsLoaded) {
  World world;
  testing::internal::CaptureStderr();
  world.service->set_up(false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "No tray icon: no application-indicator service is running\n");
  EXPECT_EQ(world.builds, 0);
  EXPECT_EQ(world.background.tray, nullptr);
}

TEST(SetUpStep, WithoutATrayItSaysWhyAndRunsOn) {
  World world;
  world.refuse = "no service here";
  testing::internal::CaptureStderr();
  world.service->set_up(true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "No tray icon: no service here\n");
  EXPECT_EQ(world.background.tray, nullptr);
  EXPECT_FALSE(world.service->tray_shown());

  // keep_playing_set still changes, persists and shows the window; tray_status shows nothing.
  world.service->set_keep_playing(false);
  EXPECT_FALSE(world.background.keep_playing.load());
  EXPECT_EQ(world.file_content(), "0");
  EXPECT_EQ(world.shell.shown, 1);
  world.service->show_status("Frodo");
}

// The string alternative must be returned: a library that cannot be loaded becomes an error text
// naming it, so the test expects neither an exception nor an abort.
TEST(SetUpStep, AMissingIndicatorLibraryIsReportedNotFatal) {
  const auto built = build_indicator_tray(TrayActions{[] {}, [] {}}, true, {"libno-such-indicator.so.1"});
  ASSERT_TRUE(std::holds_alternative<std::string>(built));
  EXPECT_NE(std::get<std::string>(built).find("libno-such-indicator.so.1"), std::string::npos) << std::get<std::string>(built);
}

TEST(SetUpStep, TheMenuShowsTheWindowAndQuitStartsTheLeave) {
  World world;
  world.service->set_up(true);
  world.actions.show();
  EXPECT_EQ(world.shell.shown, 1);
  // Quit is pressed twice, but only one leaving event may follow, so a repeated quit does not
  // start the leave again.
  world.actions.quit();
  world.actions.quit();
  EXPECT_EQ(world.shell.events, std::vector<std::string>{"talvane-leaving"});
  EXPECT_TRUE(world.leaving.started.load());
}

// A panel that starts after the app (at login, or restarted) still gets the tray; until then,
// and once it has gone, closing the window minimises it (and says why, once) instead of hiding
// it with no way back.
TEST(LateTray, IsBuiltWhenAnIndicatorHostAppearsAndClosingFollowsIt) {
  World world;
  testing::internal::CaptureStderr();
  world.service->set_up(false);
  testing::internal::GetCapturedStderr();
  // Without a tray, closing minimises rather than hiding. The notice count after two closes shows
  // the player is told only on the first one.
  EXPECT_EQ(world.service->on_close_requested(), CloseAction::Minimize);
  EXPECT_EQ(world.service->on_close_requested(), CloseAction::Minimize);
  EXPECT_EQ(world.shell.notices.size(), 1u) << "the player is told once";

  // A host appearing builds the tray, and from then on closing hides the window, because the tray
  // can bring it back.
  world.service->tray_host_changed(true);
  EXPECT_EQ(world.background.tray, world.tray);
  EXPECT_EQ(world.service->on_close_requested(), CloseAction::Hide);
  // The host leaving and returning does not rebuild the tray: builds stays at 1.
  world.service->tray_host_changed(false);
  world.service->tray_host_changed(true);
  EXPECT_EQ(world.builds, 1) << "the tray is built once";

  world.service->tray_host_changed(false);
  EXPECT_EQ(world.service->on_close_requested(), CloseAction::Minimize);
  // With keep-playing off, closing starts the leave even without a host, and no further notice is
  // given.
  world.service->set_keep_playing(false);
  EXPECT_EQ(world.service->on_close_requested(), CloseAction::StartLeaving);
  EXPECT_EQ(world.shell.notices.size(), 1u);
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
  // The tray is put into background directly, skipping set_up, so only set_keep_playing's own
  // effects are seen.
  world.background.tray = world.tray;
  world.background.keep_playing = c.before;
  world.service->set_keep_playing(c.on);
  EXPECT_EQ(world.background.keep_playing.load(), c.on);
  EXPECT_EQ(world.tray->visible, std::vector<bool>{c.on});
  EXPECT_EQ(world.file_content(), c.file_after);
  EXPECT_EQ(world.shell.shown, c.shown);
}

// Visibility is set on every call, even when the value is unchanged. The file is rewritten only on
// a change, and the window is shown whenever the result is off.
INSTANTIATE_TEST_SUITE_P(Cases, KeepPlayingSet,
                         testing::Values(SwitchCase{"on_to_off", true, false, "0", 1}, SwitchCase{"off_to_on", false, true, "1", 0},
                                         SwitchCase{"on_again", true, true, "keep", 0},
                                         // Off again still brings the window back.
                                         SwitchCase{"off_again", false, false, "keep", 1}),
                         [](const auto& info) { return std::string(info.param.label); });

// A plain file where the folder should be makes the write fail. The flag still changes in memory,
// the window is shown, and no exception reaches the test.
TEST(KeepPlayingSet, AnUnwritableFileLeavesTheFlagInMemory) {
  World world;
  std::filesystem::create_directories(world.dir);
  std::ofstream(world.dir / "com.talvane5.desktop") << "a file where the folder should be";
  world.background.keep_playing = true;
  world.service->set_keep_playing(false);
  EXPECT_FALSE(world.background.keep_playing.load());
  EXPECT_EQ(world.shell.shown, 1);
}

// The tray's commands as the page sends them, over a channel with nothing else on it.
class TrayCommands : public testing::Test {
 protected:
  // set_up runs before the commands are registered, so the commands find a tray already built.
  TrayCommands() {
    world.service->set_up(true);
    world.service->register_commands(channel);
  }
  // got starts as a failure, so a command that never answers reads as "no answer". The loop runs
  // until no main-context source is ready, so answers queued on the main loop arrive before call
  // returns.
  bridge::Outcome call(const std::string& name, nlohmann::json args) {
    bridge::Outcome got = bridge::Outcome::failure("no answer");
    channel.dispatch(name, std::move(args), [&](bridge::Outcome o) { got = std::move(o); });
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return got;
  }
  World world;
  bridge::CommandChannel channel;
};

TEST_F(TrayCommands, StatusReachesTheTray) {
  EXPECT_TRUE(call("tray_status", {{"name", "  Sam "}}).ok);
  // A null name and a missing name are both accepted, and both give the not-in-realm status.
  EXPECT_TRUE(call("tray_status", {{"name", nullptr}}).ok);
  EXPECT_TRUE(call("tray_status", nlohmann::json::object()).ok);
  ASSERT_EQ(world.tray->statuses.size(), 3u);
  EXPECT_EQ(world.tray->statuses[0], status_for("Sam"));
  EXPECT_FALSE(world.tray->statuses[1].in_realm);
  EXPECT_FALSE(world.tray->statuses[2].in_realm);
  EXPECT_EQ(call("tray_status", {{"name", 5}}).error, "Command tray_status: argument `name` must be a text or null.");
}

TEST_F(TrayCommands, KeepPlayingSetSwitchesAndPersists) {
  EXPECT_TRUE(call("keep_playing_set", {{"on", false}}).ok);
  EXPECT_FALSE(world.background.keep_playing.load());
  EXPECT_EQ(world.file_content(), "0");
  EXPECT_EQ(world.shell.shown, 1);
  EXPECT_EQ(call("keep_playing_set", nlohmann::json::object()).error, "Command keep_playing_set is missing its argument `on`.");
}

// FakeShell's exit only counts calls, so the test process keeps running after the leave finishes
// and can check both the answer and the exit.
TEST_F(TrayCommands, LeavingDoneAnswersThenExits) {
  EXPECT_TRUE(call("leaving_done", nlohmann::json::object()).ok);
  EXPECT_TRUE(world.leaving.finished.load());
  EXPECT_EQ(world.shell.exits, 1);
}

}  // namespace
}  // namespace talvane::tray
