/*
 * Checks the two lifecycle rules as pure functions of the Leaving and Background records: what a
 * window close does and what an exit request does.
 */
#include "app/lifecycle.h"

#include <gtest/gtest.h>

namespace talvane::lifecycle {
namespace {

struct CloseCase {
  const char* name;
  bool keep_playing;
  bool started;
  bool finished;
  CloseAction expected;
};

class CloseRule : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseRule, DecidesFromTheRecords) {
  const auto& c = GetParam();
  Leaving leaving;
  Background background;
  background.keep_playing = c.keep_playing;
  leaving.started = c.started;
  leaving.finished = c.finished;
  EXPECT_EQ(on_close_requested(leaving, background), c.expected);
}

// The cases rank the records. A finished leave always closes. A started one sends the close back
// to leaving even with keep_playing on. Only when nothing has started does keep_playing choose
// hiding.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseRule,
    testing::Values(CloseCase{"keep_playing_hides", true, false, false, CloseAction::Hide},
                    CloseCase{"keep_playing_off_leaves", false, false, false, CloseAction::StartLeaving},
                    CloseCase{"second_close_during_leave_goes_to_leaving", true, true, false, CloseAction::StartLeaving},
                    CloseCase{"finished_leave_closes", true, true, true, CloseAction::Close},
                    CloseCase{"finished_closes_even_with_keep_playing_off", false, true, true, CloseAction::Close}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExitCase {
  const char* name;
  std::optional<int> code;
  bool finished;
  ExitAction expected;
};

class ExitRule : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitRule, OnlyCodelessExitsBecomeLeaves) {
  const auto& c = GetParam();
  Leaving leaving;
  leaving.finished = c.finished;
  EXPECT_EQ(on_exit_requested(c.code, leaving), c.expected);
}

// Any explicit code, 0 and 3 among the cases, proceeds at once; without a code the request
// proceeds only after a finished leave, and otherwise it starts one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitRule,
    testing::Values(ExitCase{"no_code_starts_leaving", std::nullopt, false, ExitAction::StartLeaving},
                    ExitCase{"no_code_after_finish_proceeds", std::nullopt, true, ExitAction::Proceed},
                    ExitCase{"code_zero_proceeds", 0, false, ExitAction::Proceed},
                    ExitCase{"restart_code_proceeds", 3, false, ExitAction::Proceed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvane::lifecycle
