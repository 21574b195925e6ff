#pragma once
// One copy per user session: the first copy owns a well-known name on the session bus; a later
// copy hands its arguments to it and ends.
#include <functional>
#include <string>
#include <string_view>

typedef struct _GDBusConnection GDBusConnection;

namespace talvane::single_instance {

inline constexpr std::string_view kInterface = "org.SingleInstance.DBus";
inline constexpr std::string_view kMethod = "ExecuteCallback";

std::string bus_name(std::string_view identifier);
// The bus name with each "." made "/" and each "-" made "_", after a leading "/".
std::string object_path(std::string_view identifier);

enum class Role {
  Primary,        // we are the running copy
  Forwarded,      // another copy runs and has been told
  ForwardFailed,  // another copy owns the name but could not be reached
  Unguarded,      // no session bus or no name: run, but unguarded
};

struct Claim {
  Role role;
  std::string error;  // for ForwardFailed and Unguarded
};

class Guard {
 public:
  // Called (main thread) when another copy forwards its start; the arguments are ignored.
  explicit Guard(std::function<void()> on_second_start);
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

  // Exports the object, then asks for the name: exporting first means a copy that finds the
  // name taken can always reach the method.
  Claim claim(std::string_view identifier, int argc, char** argv);

 private:
  std::function<void()> on_second_start_;
  GDBusConnection* connection_ = nullptr;
  unsigned registration_ = 0;
};

}  // namespace talvane::single_instance
