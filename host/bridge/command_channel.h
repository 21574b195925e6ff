#pragma once
// Page-to-host commands: a name and an argument object in, a JSON value or an error text out.
// Each service registers its own commands; the channel checks arguments and runs each service's
// commands strictly in the order the page sent them, one at a time. Services do not wait for
// each other: a key-store call held at an unlock prompt must not hold back the leave, the tray
// or opening a page.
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
typedef struct _WebKitWebView WebKitWebView;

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

  // Commands of one service share its queue; `service` names it.
  void add(std::string_view service, std::string name, std::vector<ArgSpec> args, Handler handler);

  // Queues a command; `respond` is called with its outcome once every earlier command of the same
  // service answered. An unknown command is answered at once.
  void dispatch(std::string name, nlohmann::json args, std::function<void(Outcome)> respond);

  // Serves the page's "talvane" script message handler (the replies are the page's promises).
  // The handler lives in a script world of its own, reachable only through the relay that is
  // injected into the top frame of our own client, so no other document (an iframe, a data:
  // page the view was steered to) can call a command; as a second fence, a message is refused
  // unless the view still shows our client.
  // `client_base` is where our client lives ("talvane://app/").
  void attach(WebKitUserContentManager* manager, WebKitWebView* view, std::string client_base);

  // The argument check, on its own: the error text, or nothing when the arguments fit.
  static std::optional<std::string> check_arguments(std::string_view command, const std::vector<ArgSpec>& specs,
                                                    const nlohmann::json& args);

  // The script world the handler lives in and the relay injected into our top frame.
  static constexpr std::string_view kWorld = "talvane-host";
  static std::string page_relay_script(std::string_view client_base);
  // Whether a page at this address may command the host: our own client, nothing else.
  static bool is_our_client(std::string_view uri, std::string_view client_base);

 private:
  struct Pending {
    std::string name;
    nlohmann::json args;
    std::function<void(Outcome)> respond;
  };
  struct Lane {
    std::deque<Pending> queue;
    bool busy = false;
  };
  struct Command {
    std::vector<ArgSpec> args;
    Handler handler;
    Lane* lane;
  };
  void pump(Lane& lane);

  std::map<std::string, std::unique_ptr<Lane>, std::less<>> lanes_;
  std::map<std::string, Command, std::less<>> commands_;
  std::shared_ptr<bool> alive_;
  WebKitWebView* view_ = nullptr;
  std::string client_base_;
  std::function<void()> detach_;
  friend struct MessageHandler;
};

}  // namespace talvane::bridge
