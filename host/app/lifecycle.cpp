#include "app/lifecycle.h"

namespace talvane::lifecycle {

CloseAction on_close_requested(const Leaving& leaving, const Background& background) {
  if (leaving.finished.load()) return CloseAction::Close;
  // A second close while a leave is under way goes through start_leaving again, which is a
  // no-op then: the window stays until the leave ends.
  if (!background.keep_playing.load() || leaving.started.load()) return CloseAction::StartLeaving;
  return CloseAction::Hide;
}

ExitAction on_exit_requested(std::optional<int> exit_code, const Leaving& leaving) {
  // Exits that carry a code (finish_leaving, the destroyed window, the restart after an update)
  // are decisions already taken; turning them into a leave would loop or lose the restart.
  if (exit_code.has_value() || leaving.finished.load()) return ExitAction::Proceed;
  return ExitAction::StartLeaving;
}

}  // namespace talvane::lifecycle
