#pragma once
// The window-close and exit-request rules, kept free of GTK so they can be tested as a table.
#include <optional>

#include "app/records.h"

namespace talvane::lifecycle {

enum class CloseAction {
  Close,         // a leave has finished: let the window go
  Hide,          // keep playing: the game goes on behind the tray
  StartLeaving,  // leave the realm first; the window closes when the leave finishes
};

CloseAction on_close_requested(const Leaving& leaving, const Background& background);

enum class ExitAction {
  Proceed,
  StartLeaving,  // an exit without a code (session end, signal) must leave the realm first
};

ExitAction on_exit_requested(std::optional<int> exit_code, const Leaving& leaving);

}  // namespace talvane::lifecycle
