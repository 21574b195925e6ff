#pragma once
#include <functional>

namespace talvane {

// The one crossing from another thread (leaving timer, game readers, update work) to the main
// loop, where GTK, WebKit and the page may be touched. Safe to call from any thread.
void run_on_main_thread(std::function<void()> work);

}  // namespace talvane
