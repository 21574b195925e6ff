#pragma once
#include "app/application.h"

namespace talvane {

// The shell's built-in commands (prefixed names, outside the client's command table): the
// external opener, the attention request, the version and the start-up probe.
void register_shell_commands(Application& app);

// Schemes the external opener hands to the desktop; anything else (file:, javascript:, our own
// scheme) could run or reveal local things and is refused.
bool is_openable_url(std::string_view url);

}  // namespace talvane
