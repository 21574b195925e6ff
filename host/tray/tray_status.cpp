/*
 * Turns an optional account name into tray text and tooltip; only a name that still passes the
 * account-name check after trimming counts as in the realm.
 */
#include "secrets/utf8.h"
#include "secrets/validators.h"
#include "tray/tray_icon.h"

namespace talvane::tray {

TrayStatus status_for(const std::optional<std::string>& name) {
  std::string shown;
  if (name) {
    shown = secrets::utf8::trim(*name);
    if (!secrets::is_account_name(shown)) shown.clear();
  }
  TrayStatus status;
  status.in_realm = !shown.empty();
  status.text = status.in_realm ? shown + " \u00B7 in the realm" : std::string(kNotInRealm);
  status.tooltip = std::string(kTrayTooltip) + " \u2014 " + status.text;
  return status;
}

}  // namespace talvane::tray
