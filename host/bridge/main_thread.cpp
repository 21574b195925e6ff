#include "bridge/main_thread.h"

#include <glib.h>

namespace talvane {

void run_on_main_thread(std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed,
      // The destroy notify frees the work even if the loop is torn down before it runs.
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace talvane
