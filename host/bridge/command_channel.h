#pragma once
// Page-to-host commands: a name and an argument object in, a JSON value or an error text out.
// Each service registers its own commands; the channel checks arguments and answers strictly in
// the order the page sent them, one at a time.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace talvane::bridge {

enum class ArgType { Text, Boolean, Port, TextOrNull };

struct ArgSpec {
  std::string name;
  ArgType type;
  bool optional = false;
};

struct Outcome {
  bool ok = true;
  nlohmann::json value;  // when ok
  std::string error;     // when not
  static Outcome success(nlohmann::json v = nullptr) { return {true, std::move(v), {}}; }
  static Outcome failure(std::string e) { return {false, nullptr, std::move(e)}; }
};

// Handed to a command's handler; answering it (on the main thread, from any later moment)
// lets the next command run. A reply dropped without an answer rejects, so one faulty handler
// cannot wedge the queue.
class Reply {
 public:
  explicit Reply(std::function<void(Outcome)> settle) : settle_(std::move(settle)) {}
  Reply(Reply&&) noexcept = default;
  Reply& operator=(Reply&&) noexcept = default;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  void resolve(nlohmann::json value = nullptr) { settle(Outcome::success(std::move(value))); }
  void reject(std::string error) { settle(Outcome::failure(std::move(error))); }

 private:
  void settle(Outcome outcome);
  std::function<void(Outcome)> settle_;
};

using Handler = std::function<void(const nlohmann::json& args, Reply reply)>;

class CommandChannel {
 public:
  CommandChannel();
  ~CommandChannel();
  CommandChannel(const CommandChannel&) = delete;
  CommandChannel& operator=(const CommandChannel&) = delete;

  void add(std::string name, std::vector<ArgSpec> args, Handler handler);

  // Queues a command; `respond` is called with its outcome once every earlier command answered.
  void dispatch(std::string name, nlohmann::json args, std::function<void(Outcome)> respond);

  // Serves the page's "talvane" script message handler (the replies are the page's promises).
  void attach(WebKitUserContentManager* manager);

  // The argument check, on its own: the error text, or nothing when the arguments fit.
  static std::optional<std::string> check_arguments(std::string_view command, const std::vector<ArgSpec>& specs,
                                                    const nlohmann::json& args);

 private:
  struct Command {
    std::vector<ArgSpec> args;
    Handler handler;
  };
  struct Pending {
    std::string name;
    nlohmann::json args;
    std::function<void(Outcome)> respond;
  };
  void pump();

  std::map<std::string, Command, std::less<>> commands_;
  std::deque<Pending> queue_;
  bool busy_ = false;
  std::shared_ptr<bool> alive_;
};

}  // namespace talvane::bridge
