/*
 * Tests the window-close decision and the exit gate as pure functions of the Leaving and
 * Background records and of whether a tray icon is shown.
 */
#include <gtest/gtest.h>

#include "tray/tray_service.h"

namespace talvane::tray {
namespace {

struct CloseCase {
  const char* name;
  bool keep_playing;
  bool started;
  bool finished;
  bool tray_shown;
  CloseAction expected;
};

class CloseRule : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseRule, DecidesFromTheRecordsAndTheTray) {
  const auto& c = GetParam();
  Leaving leaving;
  Background background;
  background.keep_playing = c.keep_playing;
  leaving.started = c.started;
  leaving.finished = c.finished;
  // The cases give this order: a finished leave closes, and a leave in progress answers
  // StartLeaving. Otherwise keep_playing hides with a tray or minimises without one, and with it
  // off a leave starts.
  EXPECT_EQ(close_action(leaving, background, c.tray_shown), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseRule,
    testing::Values(CloseCase{"keep_playing_hides_behind_the_tray", true, false, false, true, CloseAction::Hide},
                    CloseCase{"keep_playing_without_a_tray_minimises", true, false, false, false, CloseAction::Minimize},
                    CloseCase{"keep_playing_off_leaves", false, false, false, true, CloseAction::StartLeaving},
                    CloseCase{"keep_playing_off_without_a_tray_leaves", false, false, false, false, CloseAction::StartLeaving},
                    CloseCase{"second_close_during_leave_goes_to_leaving", true, true, false, true, CloseAction::StartLeaving},
                    CloseCase{"finished_leave_closes", true, true, true, true, CloseAction::Close},
                    CloseCase{"finished_closes_even_with_keep_playing_off", false, true, true, false, CloseAction::Close}),
    [](const auto& info) { return std::string(info.param.name); });

// Both flags must be set: `started` alone does not let an exit without a code through.
TEST(ExitRule, ACodelessExitProceedsOnlyOnceALeaveHasFinished) {
  Leaving leaving;
  EXPECT_FALSE(exit_may_proceed(leaving));
  leaving.started = true;
  EXPECT_FALSE(exit_may_proceed(leaving));
  leaving.finished = true;
  EXPECT_TRUE(exit_may_proceed(leaving));
}

}  // namespace
}  // namespace talvane::tray
