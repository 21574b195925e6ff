#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "app/application.h"
#include "app/records.h"
#include "app/services.h"
#include "app/single_instance.h"
#include "config.h"
#include "content/asset_store.h"
#include "content/embedded.h"

namespace {

bool take_flag(int& argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) {
      for (int j = i; j < argc - 1; ++j) argv[j] = argv[j + 1];
      --argc;
      return true;
    }
  }
  return false;
}

// The records outlive everything, including the detached leaving timer.
talvane::Records records;

}  // namespace

int main(int argc, char** argv) {
  talvane::Options options;
  options.automation = take_flag(argc, argv, "--automation");

  // The DMA-BUF renderer shows blank windows on some GPUs and, measured here, costs about twice
  // the start-up time and 70 MB more memory for a text game. A user's own setting wins.
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);

  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("Failed to initialize gtk backend!\n", stderr);
    return 1;
  }

  talvane::Application* running = nullptr;
  talvane::single_instance::Guard guard([&running] {
    if (running) running->show_main_window();
  });
  const auto claim = guard.claim(talvane::config::kIdentifier, argc, argv);
  switch (claim.role) {
    case talvane::single_instance::Role::Forwarded: return 0;
    case talvane::single_instance::Role::ForwardFailed:
      // The running copy owns the name but does not answer; a second window would split the
      // player's session in two, so this copy gives up.
      std::fprintf(stderr, "%s\n", claim.error.c_str());
      return 1;
    case talvane::single_instance::Role::Unguarded:
      std::fprintf(stderr, "Running without the single-instance guard: %s\n", claim.error.c_str());
      break;
    case talvane::single_instance::Role::Primary: break;
  }

  try {
    const talvane::content::AssetStore assets(talvane::content::embedded_assets());
    if (!assets.find(talvane::content::kIndexPath)) throw std::runtime_error("the asset table has no index page");
    talvane::Application app(records, assets, options);
    running = &app;
    talvane::register_services(app);
    const int status = app.run();
    running = nullptr;
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error while running Talvane\n%s\n", error.what());
    return 1;
  }
}
