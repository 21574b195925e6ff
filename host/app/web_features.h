#pragma once
// Engine features the app switches off by name. The names are the engine's own identifiers, and
// an engine upgrade can rename or drop them; a name it does not know is reported, never skipped
// in silence, so the page cannot quietly go back to crawling behind the tray.
#include <string>
#include <string_view>
#include <vector>

typedef struct _WebKitSettings WebKitSettings;

namespace talvane {

// The page must run at full speed while the window is hidden behind the tray: its timers drive
// the game (the relay's pings, the automatic answers). CSS animation suspension stays on: while
// hidden nothing is visible, and suspending animations only saves work.
inline constexpr std::string_view kBackgroundThrottlingFeatures[] = {
    "HiddenPageDOMTimerThrottling",
    "HiddenPageDOMTimerThrottlingAutoIncreases",
    "DOMTimersThrottling",
};

// Switches the named features off; returns the names the engine does not know.
std::vector<std::string> disable_features(WebKitSettings* settings, const std::vector<std::string_view>& names);

// The same for the background throttling features, with a line on standard error for each
// missing one.
void disable_background_throttling(WebKitSettings* settings);

}  // namespace talvane
