#pragma once
// The tray icon: shows whether a character is in the realm while the window is closed, brings
// the window back, and quits with the realm left in order.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvane::tray {

inline constexpr std::string_view kTrayId = "talvane";
inline constexpr std::string_view kTrayTooltip = "Talvane";
inline constexpr std::string_view kShowLabel = "Show Talvane";
inline constexpr std::string_view kQuitLabel = "Quit Talvane (leaves the realm)";
inline constexpr std::string_view kNotInRealm = "Not in the realm";

struct TrayStatus {
  std::string text;     // the status item
  std::string tooltip;  // "Talvane — {text}"
  bool in_realm = false;
  bool operator==(const TrayStatus&) const = default;
};

// What the tray shows for a reported character name: the name trimmed, and only when the rest
// is a valid account name; anything else reads as not in the realm.
TrayStatus status_for(const std::optional<std::string>& name);

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // Main thread, like every tray change.
  virtual void set_visible(bool visible) = 0;
  virtual void show_status(const TrayStatus& status) = 0;
};

struct TrayActions {
  std::function<void()> show;  // "Show Talvane" (and a click on the icon where the desktop reports one)
  std::function<void()> quit;  // "Quit Talvane (leaves the realm)"
};

// The libraries tried, in order, for the application-indicator service.
inline const std::vector<std::string> kIndicatorLibraries = {"libayatana-appindicator3.so.1", "libappindicator3.so.1",
                                                             "libayatana-appindicator3.so", "libappindicator3.so"};

// The tray through the desktop's application-indicator service, its library loaded at run time.
// Returns the built icon, or why there is none (the library, the service or a part is missing).
std::variant<std::shared_ptr<TrayIcon>, std::string> build_indicator_tray(
    TrayActions actions, bool visible, const std::vector<std::string>& libraries = kIndicatorLibraries);

// Whether someone shows trays now: a StatusNotifier host on the session bus, or an XEmbed tray
// on the X screen.
bool tray_host_present();

// Follows the StatusNotifier watcher on the session bus for as long as it lives, so that a panel
// that starts after the app (or restarts) is noticed. Main thread.
class TrayHostWatch {
 public:
  explicit TrayHostWatch(std::function<void(bool present)> changed);
  ~TrayHostWatch();
  TrayHostWatch(const TrayHostWatch&) = delete;
  TrayHostWatch& operator=(const TrayHostWatch&) = delete;

 private:
  std::function<void(bool)> changed_;
  unsigned watch_ = 0;
};

}  // namespace talvane::tray
