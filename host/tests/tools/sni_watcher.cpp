// A stand-in for a desktop's tray: owns the StatusNotifier watcher name on the session bus,
// accepts item registrations and prints each as "item <bus name> <object path>", so tests can
// look at the registered tray icon and press its menu over D-Bus as a panel would.
#include <gio/gio.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Introspection data for the watcher interface. main parses it and registers its one interface, so
// GDBus checks incoming calls and property reads against these signatures before on_call or on_get
// sees them.
const char* kIntrospection = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

// Each registered item is stored as its bus name joined directly to its object path, in
// registration order, with duplicates kept. on_get returns this list for
// RegisteredStatusNotifierItems.
std::vector<std::string> items;

void on_call(GDBusConnection* bus, const char* sender, const char*, const char*, const char* method, GVariant* params,
             GDBusMethodInvocation* invocation, gpointer) {
  // Only item registration records anything. Every other method, RegisterStatusNotifierHost
  // included, falls through to the empty reply at the end.
  if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
    const char* given = nullptr;
    g_variant_get(params, "(&s)", &given);
    // Items register either their bus name or their object path.
    std::string name = given[0] == '/' ? sender : given;
    // A path comes with the caller's own bus name, and a name comes with the default path. For
    // example, "/org/x/Item" sent from ":1.42" gives ":1.42" and "/org/x/Item", while "org.x.Item"
    // gives that name and "/StatusNotifierItem".
    std::string path = given[0] == '/' ? given : "/StatusNotifierItem";
    items.push_back(name + path);
    // Each line is flushed at once, so a test reading this tool through a pipe sees each
    // registration as it happens rather than when the buffer fills.
    std::printf("item %s %s\n", name.c_str(), path.c_str());
    std::fflush(stdout);
    g_dbus_connection_emit_signal(bus, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  "StatusNotifierItemRegistered", g_variant_new("(s)", (name + path).c_str()), nullptr);
  }
  // Every method call gets an empty reply, so callers never wait on the watcher.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// A host always reports as registered, and the protocol version is always 0. Any other property
// name, in practice RegisteredStatusNotifierItems, gets the current item list.
GVariant* on_get(GDBusConnection*, const char*, const char*, const char*, const char* property, GError**, gpointer) {
  if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  if (g_strcmp0(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
  for (const auto& item : items) g_variant_builder_add(&builder, "s", item.c_str());
  return g_variant_builder_end(&builder);
}

}  // namespace

int main() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  // GDBus keeps a pointer to this table while the object stays registered, which is why it is
  // static. set_property is null because every property is read-only.
  static const GDBusInterfaceVTable vtable = {on_call, on_get, nullptr, {}};
  // The object is registered before the name is owned, so any call that arrives once the name is
  // held finds the object already in place.
  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", info->interfaces[0], &vtable, nullptr, nullptr, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // With DO_NOT_QUEUE, if another watcher already holds the name, this tool does not wait in line.
  // It gets the name-lost callback and exits with 1.
  g_bus_own_name_on_connection(
      bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
      [](GDBusConnection*, const char*, gpointer) {
        // "ready" is printed only once the name is held, so a test can wait for this line before
        // starting the app whose tray must find the watcher.
        std::printf("ready\n");
        std::fflush(stdout);
      },
      [](GDBusConnection*, const char*, gpointer) {
        std::fprintf(stderr, "the watcher name is taken\n");
        std::exit(1);
      },
      nullptr, nullptr);
  g_main_loop_run(loop);
  return 0;
}
