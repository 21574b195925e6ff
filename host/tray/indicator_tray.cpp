// The tray through the application-indicator library, loaded at run time so that the app starts
// (without a tray) on desktops that lack it.
#include <dlfcn.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <initializer_list>
#include <vector>

#include "config.h"
#include "tray/tray_icon.h"
#include "tray/tray_icons.h"

namespace talvane::tray {
namespace {

// The few entry points we use, declared here: the library is never linked.
using AppIndicator = void;
// Passed as plain ints in place of the library's enumerations. Passive hides the icon and active
// shows it, as set_visible uses them.
constexpr int kCategoryApplicationStatus = 0;
constexpr int kStatusPassive = 0;
constexpr int kStatusActive = 1;

// Function pointers resolved by load_api. An api that load_api returns has every slot bound.
struct IndicatorApi {
  AppIndicator* (*create)(const char* id, const char* icon_name, int category) = nullptr;
  void (*set_status)(AppIndicator*, int) = nullptr;
  void (*set_menu)(AppIndicator*, GtkMenu*) = nullptr;
  void (*set_icon_full)(AppIndicator*, const char* icon_name, const char* description) = nullptr;
  void (*set_icon_theme_path)(AppIndicator*, const char* path) = nullptr;
  void (*set_title)(AppIndicator*, const char* title) = nullptr;
  void (*set_secondary_activate_target)(AppIndicator*, GtkWidget*) = nullptr;
};

// Casts the looked-up symbol to the slot's type. A missing symbol is named in error and yields
// false, so the chain in load_api stops at the first gap.
template <typename F>
bool bind(void* library, const char* name, F& slot, std::string& error) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  if (!slot) error = std::string("the indicator library lacks ") + name;
  return slot != nullptr;
}

// Tries the libraries in order, and the first that opens is used. The error keeps the most recent
// dlerror text, or the default message when the list is empty or gives no reason.
std::variant<IndicatorApi, std::string> load_api(const std::vector<std::string>& libraries) {
  std::string error = "no application-indicator library could be loaded";
  void* library = nullptr;
  for (const auto& name : libraries) {
    // Never closed: the tray lives until the process ends.
    library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library) break;
    // Reading dlerror also clears it, so the next attempt's message is its own.
    if (const char* why = dlerror()) error = why;
  }
  if (!library) return error;
  IndicatorApi api;
  // Short-circuits: after the first missing symbol, the remaining slots stay null and that
  // symbol's message is returned.
  if (!bind(library, "app_indicator_new", api.create, error) || !bind(library, "app_indicator_set_status", api.set_status, error) ||
      !bind(library, "app_indicator_set_menu", api.set_menu, error) ||
      !bind(library, "app_indicator_set_icon_full", api.set_icon_full, error) ||
      !bind(library, "app_indicator_set_icon_theme_path", api.set_icon_theme_path, error) ||
      !bind(library, "app_indicator_set_title", api.set_title, error) ||
      !bind(library, "app_indicator_set_secondary_activate_target", api.set_secondary_activate_target, error)) {
    return error;
  }
  return api;
}

}  // namespace

// A tray needs someone to show it: a StatusNotifier host on the session bus, or an XEmbed tray
// on the X screen (the library falls back to it).
bool tray_host_present() {
  // The session bus is asked first whether the StatusNotifier watcher name has an owner, with a
  // 2000 ms limit. A missing bus, a failed call or a false answer falls through to the X check.
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                  "NameHasOwner", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    // The bus reference is dropped as soon as the call returns, whether or not there is a reply.
    g_object_unref(bus);
    if (reply) {
      gboolean owned = FALSE;
      g_variant_get(reply, "(b)", &owned);
      g_variant_unref(reply);
      if (owned) return true;
    }
  } else {
    g_clear_error(&error);
  }
  // The XEmbed check runs only on an X11 display. Elsewhere, with no watcher on the bus, the
  // answer is false.
  GdkDisplay* display = gdk_display_get_default();
  if (display && GDK_IS_X11_DISPLAY(display)) {
    Display* x = gdk_x11_display_get_xdisplay(display);
    // The tray selection is per screen, so screen 0 gives "_NET_SYSTEM_TRAY_S0".
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
    // Passing False creates the atom if it does not exist yet. A tray that is absent then shows as
    // no owner.
    const Atom atom = XInternAtom(x, selection.c_str(), False);
    if (XGetSelectionOwner(x, atom) != None) return true;
  }
  return false;
}

// A watcher that appears means a host for certain. One that vanishes triggers a re-probe, because
// an XEmbed tray may still be there. GIO calls one of the two handlers once the initial state is
// known. The object is the handlers' user data, so the watch must end before the object does.
TrayHostWatch::TrayHostWatch(std::function<void(bool)> changed) : changed_(std::move(changed)) {
  watch_ = g_bus_watch_name(
      G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, gpointer self) { static_cast<TrayHostWatch*>(self)->changed_(true); },
      [](GDBusConnection*, const gchar*, gpointer self) { static_cast<TrayHostWatch*>(self)->changed_(tray_host_present()); },
      this, nullptr);
}

// A zero id means no watch was set up.
TrayHostWatch::~TrayHostWatch() {
  if (watch_) g_bus_unwatch_name(watch_);
}

namespace {

// The indicator protocol names icons by file, so the compiled-in pictures are written to the
// user's runtime directory, which the session owns and clears.
std::variant<std::filesystem::path, std::string> write_icons() {
  // The folder is the user runtime directory, then the identifier, then "tray".
  const auto dir = std::filesystem::path(g_get_user_runtime_dir()) / std::string(config::kIdentifier) / "tray";
  // Mode 0700; an existing folder counts as success.
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) return "the tray pictures' folder " + dir.string() + " could not be made";
  // Both pictures are rewritten on every build, replacing any earlier files.
  for (const auto& icon : {kOutOfRealmIcon, kInRealmIcon}) {
    // Each file is named after its icon name plus ".png", so setting the theme path to this folder
    // lets the indicator resolve the names.
    const auto file = dir / (std::string(icon.name) + ".png");
    GError* error = nullptr;
    if (!g_file_set_contents(file.c_str(), reinterpret_cast<const gchar*>(icon.bytes), static_cast<gssize>(icon.size), &error)) {
      // Uses the library's message when there is one, otherwise the file's path.
      std::string text = error ? error->message : file.string();
      g_clear_error(&error);
      return "the tray pictures could not be written: " + text;
    }
  }
  return dir;
}

// Owns the indicator and its menu. The show and quit items call back into the TrayActions it was
// given.
class IndicatorTray final : public TrayIcon {
 public:
  IndicatorTray(const IndicatorApi& api, TrayActions actions) : api_(api), actions_(std::move(actions)) {}

  // Handlers are disconnected by this object's pointer first, so a menu the indicator still holds
  // cannot call into a destroyed tray. Only a built menu has items to disconnect.
  ~IndicatorTray() override {
    if (menu_) {
      for (GtkWidget* item : {show_item_, quit_item_}) g_signal_handlers_disconnect_by_data(item, this);
      g_object_unref(menu_);
    }
    if (indicator_) g_object_unref(indicator_);
  }

  // The menu is finished and its handlers connected before the indicator exists, so set_menu
  // receives a complete menu.
  std::optional<std::string> build(const std::filesystem::path& icon_dir, bool visible) {
    // Sinking takes ownership of the floating reference, which the destructor's unref balances.
    menu_ = GTK_MENU(g_object_ref_sink(gtk_menu_new()));
    show_item_ = gtk_menu_item_new_with_label(std::string(kShowLabel).c_str());
    status_item_ = gtk_menu_item_new_with_label(std::string(kNotInRealm).c_str());
    // The status item only displays text and cannot be clicked.
    gtk_widget_set_sensitive(status_item_, FALSE);
    quit_item_ = gtk_menu_item_new_with_label(std::string(kQuitLabel).c_str());
    for (GtkWidget* item : {show_item_, status_item_, gtk_separator_menu_item_new(), quit_item_}) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
    }
    // GTK widgets start hidden; without this the items would not appear in the menu.
    gtk_widget_show_all(GTK_WIDGET(menu_));
    // The unary plus turns the captureless lambda into a plain function pointer for G_CALLBACK.
    g_signal_connect(show_item_, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer self) {
                       static_cast<IndicatorTray*>(self)->actions_.show();
                     }),
                     this);
    g_signal_connect(quit_item_, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer self) {
                       static_cast<IndicatorTray*>(self)->actions_.quit();
                     }),
                     this);

    indicator_ = api_.create(std::string(kTrayId).c_str(), std::string(kOutOfRealmIcon.name).c_str(), kCategoryApplicationStatus);
    // On failure the menu already made is still released by the destructor.
    if (!indicator_) return "the indicator could not be created";
    // Points the indicator at the folder write_icons filled, so the icon names given next resolve
    // to those files.
    api_.set_icon_theme_path(indicator_, icon_dir.c_str());
    api_.set_icon_full(indicator_, std::string(kOutOfRealmIcon.name).c_str(), std::string(kNotInRealm).c_str());
    // The indicator protocol has no tooltip of its own; its title is what trays show on hover.
    api_.set_title(indicator_, std::string(kTrayTooltip).c_str());
    api_.set_menu(indicator_, menu_);
    // Trays that report a click (a middle click, for this protocol) bring the window back.
    api_.set_secondary_activate_target(indicator_, show_item_);
    // Applies the starting visibility through the same path that later changes use.
    set_visible(visible);
    return std::nullopt;
  }

  void set_visible(bool visible) override { api_.set_status(indicator_, visible ? kStatusActive : kStatusPassive); }

  // The status text labels the menu item and also serves as the icon's description. The tooltip
  // becomes the title, and in_realm picks which of the two pictures is shown.
  void show_status(const TrayStatus& status) override {
    gtk_menu_item_set_label(GTK_MENU_ITEM(status_item_), status.text.c_str());
    api_.set_title(indicator_, status.tooltip.c_str());
    const auto& icon = status.in_realm ? kInRealmIcon : kOutOfRealmIcon;
    api_.set_icon_full(indicator_, std::string(icon.name).c_str(), status.text.c_str());
  }

 private:
  IndicatorApi api_;
  TrayActions actions_;
  // Owned reference from create, released in the destructor.
  AppIndicator* indicator_ = nullptr;
  // Owned reference from build, released in the destructor; the items belong to the menu.
  GtkMenu* menu_ = nullptr;
  GtkWidget* show_item_ = nullptr;
  GtkWidget* status_item_ = nullptr;
  GtkWidget* quit_item_ = nullptr;
};

}  // namespace

// Steps run in order: library, tray host, pictures, then the build itself. The first failure
// returns its message and skips the rest.
std::variant<std::shared_ptr<TrayIcon>, std::string> build_indicator_tray(TrayActions actions, bool visible,
                                                                         const std::vector<std::string>& libraries) {
  auto api = load_api(libraries);
  if (auto* error = std::get_if<std::string>(&api)) return *error;
  if (!tray_host_present()) return std::string("no application-indicator service is running");
  auto icon_dir = write_icons();
  if (auto* error = std::get_if<std::string>(&icon_dir)) return *error;
  auto tray = std::make_shared<IndicatorTray>(std::get<IndicatorApi>(api), std::move(actions));
  // On a build error the tray is dropped here, and its destructor releases whatever was made.
  if (auto error = tray->build(std::get<std::filesystem::path>(icon_dir), visible)) return *error;
  return std::shared_ptr<TrayIcon>(std::move(tray));
}

}  // namespace talvane::tray
