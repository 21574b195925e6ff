/*
 * Registers each host service with the application in a fixed order: shell commands, the key
 * store, the tray, then the game.
 */
#include "app/services.h"

#include "app/shell_commands.h"
#include "game/game_service.h"
#include "secrets/signin_store.h"
#include "tray/tray_service.h"

namespace talvane {

void register_services(Application& app) {
  register_shell_commands(app);
  secrets::register_commands(app.commands());

  tray::register_service(app);
  game::register_commands(app);
}

}  // namespace talvane
