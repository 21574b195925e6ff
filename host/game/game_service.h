#pragma once
// game_connect and game_write; the readers' events reach the page through the main loop.
#include <memory>

#include "bridge/command_channel.h"
#include "bridge/shell.h"
#include "game/connection.h"

namespace talvane::game {

void register_commands(bridge::CommandChannel& commands, std::shared_ptr<Game> record, Shell& shell);

}  // namespace talvane::game
