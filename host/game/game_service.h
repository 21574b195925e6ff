#pragma once

namespace talvane {
class Application;
}

namespace talvane::game {

// game_connect and game_write; the readers' events reach the page through the main loop.
void register_commands(Application& app);

}  // namespace talvane::game
