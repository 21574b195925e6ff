#include "tray/leaving.h"

#include <thread>

namespace talvane::tray {

void start_leaving(Records& records, Shell& shell) {
  if (records.leaving.started.exchange(true)) return;
  shell.emit_event("talvane-leaving", nullptr, [&records, &shell](bool delivered) {
    if (!delivered) finish_leaving(records, shell);
  });
  // The timer starts as the event goes out, not when its delivery is confirmed: a hung web
  // process may never confirm, and the app must still quit. Records and shell live for the
  // whole process, so the detached thread may hold them.
  std::thread([&records, &shell] {
    std::this_thread::sleep_for(kLeavingTimeout);
    finish_leaving(records, shell);
  }).detach();
}

void finish_leaving(Records& records, Shell& shell) {
  if (records.leaving.finished.exchange(true)) return;
  shell.request_exit(0);
}

}  // namespace talvane::tray
