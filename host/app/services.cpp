#include "app/services.h"

#include "app/shell_commands.h"
#include "secrets/signin_store.h"
#include "tray/keep_playing.h"

namespace talvane {

void register_services(Application& app) {
  register_shell_commands(app);
  secrets::register_commands(app.commands());

  // Keep-playing is read before the first close can happen.
  app.on_loop_start([&app] {
    app.records().background.keep_playing.store(tray::read_keep_playing(tray::keep_playing_file()));
  });
}

}  // namespace talvane
