/*
 * Decides whether this process is the running copy by asking the session bus for a name derived
 * from the identifier. claim() first exports an object answering ExecuteCallback, then requests
 * the name without queueing. Owning it makes this copy primary, and on_second_start_ then runs
 * each time another start forwards to it. Otherwise the export is withdrawn and this copy's
 * arguments and working directory go to the owner. A failure to reach the bus, export or request
 * the name yields Unguarded with the error text.
 */
#include "app/single_instance.h"

#include <gio/gio.h>

#include <memory>

namespace talvane::single_instance {
namespace {

// With this flag a taken name is refused at once instead of queueing this process as the next
// owner, so the reply says straight away whether another copy runs.
constexpr guint32 kDoNotQueue = 0x4;  // DBUS_NAME_FLAG_DO_NOT_QUEUE
constexpr guint32 kPrimaryOwner = 1;  // DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER
// This connection already held the name; it counts as primary too.
constexpr guint32 kAlreadyOwner = 4;  // DBUS_REQUEST_NAME_REPLY_ALREADY_OWNER
// A running copy that does not answer within this time yields ForwardFailed.
constexpr gint kForwardTimeoutMs = 5000;

const char* kIntrospection =
    "<node><interface name='org.SingleInstance.DBus'>"
    "<method name='ExecuteCallback'><arg type='as' name='args' direction='in'/>"
    "<arg type='s' name='cwd' direction='in'/></method>"
    "</interface></node>";

// Takes ownership of the error and frees it; a null error gives fixed text.
std::string take_error(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

}  // namespace

std::string bus_name(std::string_view identifier) { return std::string(identifier) + ".SingleInstance"; }

// Object paths allow neither dots nor dashes, so identifier "a.b-c" gives "/a/b_c/SingleInstance".
std::string object_path(std::string_view identifier) {
  std::string path = "/" + bus_name(identifier);
  for (auto& c : path) {
    if (c == '.') c = '/';
    else if (c == '-') c = '_';
  }
  return path;
}

Guard::Guard(std::function<void()> on_second_start) : on_second_start_(std::move(on_second_start)) {}

Guard::~Guard() {
  if (connection_ && registration_) g_dbus_connection_unregister_object(connection_, registration_);
  if (connection_) g_object_unref(connection_);
}

Claim Guard::claim(std::string_view identifier, int argc, char** argv) {
  GError* error = nullptr;
  connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!connection_) return {Role::Unguarded, take_error(error)};

  const auto name = bus_name(identifier);
  const auto path = object_path(identifier);

  std::unique_ptr<GDBusNodeInfo, decltype(&g_dbus_node_info_unref)> node(
      g_dbus_node_info_new_for_xml(kIntrospection, nullptr), g_dbus_node_info_unref);
  // Static, so it outlives the registration. The handler replies before running on_second_start_,
  // so the forwarding copy is not kept waiting on window work.
  static const GDBusInterfaceVTable vtable = {
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
         GDBusMethodInvocation* invocation, gpointer data) {
        if (g_strcmp0(method, "ExecuteCallback") != 0) {
          g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                                "No such method %s", method);
          return;
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
        auto* guard = static_cast<Guard*>(data);
        if (guard->on_second_start_) guard->on_second_start_();
      },
      nullptr, nullptr, {}};
  // Exported before the name is requested, so the object is already there once another copy can
  // see the name taken.
  registration_ = g_dbus_connection_register_object(connection_, path.c_str(), node->interfaces[0], &vtable, this,
                                                    nullptr, &error);
  if (!registration_) return {Role::Unguarded, take_error(error)};

  GVariant* reply = g_dbus_connection_call_sync(
      connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      &error);
  if (!reply) return {Role::Unguarded, take_error(error)};
  guint32 result = 0;
  g_variant_get(reply, "(u)", &result);
  g_variant_unref(reply);
  if (result == kPrimaryOwner || result == kAlreadyOwner) return {Role::Primary, {}};

  // Someone else is the running copy: hand over our start.
  g_dbus_connection_unregister_object(connection_, registration_);
  registration_ = 0;
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
  for (int i = 0; i < argc; ++i) g_variant_builder_add(&builder, "s", argv[i]);
  gchar* cwd = g_get_current_dir();
  GVariant* forwarded = g_dbus_connection_call_sync(
      connection_, name.c_str(), path.c_str(), std::string(kInterface).c_str(), std::string(kMethod).c_str(),
      g_variant_new("(ass)", &builder, cwd), nullptr, G_DBUS_CALL_FLAGS_NONE, kForwardTimeoutMs, nullptr, &error);
  g_free(cwd);
  if (!forwarded) return {Role::ForwardFailed, "failed to forward arguments to the running instance: " + take_error(error)};
  g_variant_unref(forwarded);
  return {Role::Forwarded, {}};
}

}  // namespace talvane::single_instance
