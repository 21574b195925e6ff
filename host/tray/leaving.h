#pragma once
// The leaving handshake: the page is told to leave the realm and answers; the host exits when it
// does, or 1.5 s after telling it, whichever comes first.
#include <chrono>

#include "app/records.h"
#include "app/shell.h"

namespace talvane::tray {

inline constexpr std::chrono::nanoseconds kLeavingTimeout = std::chrono::seconds(1) + std::chrono::nanoseconds(500'000'000);

// Main thread. Starts at most one leave per run.
void start_leaving(Records& records, Shell& shell);

// Any thread. Requests the exit exactly once.
void finish_leaving(Records& records, Shell& shell);

}  // namespace talvane::tray
