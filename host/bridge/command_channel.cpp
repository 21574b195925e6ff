/*
 * Carries page commands to per-service handlers and carries their answers back. The WebKit
 * script-message handler checks that the view still shows the client, parses the message and calls
 * dispatch. Dispatch queues the command on its service's lane. pump runs one command per lane at a
 * time, checking its arguments first, and hands the handler a Reply. Settling that Reply answers
 * the page, frees the lane and schedules the next pump on the main loop. A shared alive flag lets
 * replies that arrive late see that the channel is gone.
 */
#include "bridge/command_channel.h"

#include <webkit2/webkit2.h>

#include "bridge/main_thread.h"

namespace talvane::bridge {
namespace {

// The trailing return covers values outside the enumerators, which the switch does not catch.
std::string describe(ArgType type) {
  switch (type) {
    case ArgType::Text: return "a text";
    case ArgType::Boolean: return "a boolean";
    case ArgType::Port: return "an integer from 0 to 65535";
    case ArgType::TextOrNull: return "a text or null";
  }
  return "a value";
}

bool fits(ArgType type, const nlohmann::json& value) {
  switch (type) {
    case ArgType::Text: return value.is_string();
    case ArgType::Boolean: return value.is_boolean();
    case ArgType::Port:
      // Page numbers arrive as doubles; 43302.0 is a port, 43302.5 is not.
      if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= 65535;
      if (value.is_number_integer()) return value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 65535;
      if (value.is_number_float()) {
        const double d = value.get<double>();
        // The range test comes before the cast, so the int conversion never overflows. NaN fails d
        // >= 0.
        return d >= 0 && d <= 65535 && d == static_cast<double>(static_cast<int>(d));
      }
      return false;
    case ArgType::TextOrNull: return value.is_string() || value.is_null();
  }
  return false;
}

}  // namespace

// A Reply destroyed unsettled rejects, so its lane is freed even when the handler forgot it.
Reply::~Reply() {
  if (settle_) settle(Outcome::failure("The command ended without an answer."));
}

// The callback is moved out and cleared before it runs, so a second resolve, a reject or the
// destructor after an answer does nothing.
void Reply::settle(Outcome outcome) {
  if (!settle_) return;
  auto settle = std::move(settle_);
  settle_ = nullptr;
  settle(std::move(outcome));
}

// alive_ is shared into every reply callback as a weak_ptr. Those callbacks may outlive the
// channel and check the flag before touching it.
CommandChannel::CommandChannel() : alive_(std::make_shared<bool>(true)) {}
// The flag is cleared first, so pending replies still answer the page but no longer touch lanes or
// pump. detach_ then cuts the signal and the view watch.
CommandChannel::~CommandChannel() {
  *alive_ = false;
  if (detach_) detach_();
}

// A lane is created the first time a service is named and lives as long as the channel; Command
// keeps a raw pointer to it. Adding an existing command name replaces its specs and handler and
// may move it to another lane.
void CommandChannel::add(std::string_view service, std::string name, std::vector<ArgSpec> args, Handler handler) {
  auto lane = lanes_.find(service);
  if (lane == lanes_.end()) lane = lanes_.emplace(std::string(service), std::make_unique<Lane>()).first;
  commands_[std::move(name)] = Command{std::move(args), std::move(handler), lane->second.get()};
}

// Null arguments count as an empty object, so only optional specs can pass. Keys not named in the
// specs are ignored.
std::optional<std::string> CommandChannel::check_arguments(std::string_view command, const std::vector<ArgSpec>& specs,
                                                           const nlohmann::json& args) {
  if (!args.is_object() && !args.is_null()) return "Command " + std::string(command) + " takes an object of arguments.";
  for (const auto& spec : specs) {
    const bool present = args.is_object() && args.contains(spec.name);
    if (!present) {
      if (spec.optional) continue;
      return "Command " + std::string(command) + " is missing its argument `" + spec.name + "`.";
    }
    if (!fits(spec.type, args.at(spec.name))) {
      return "Command " + std::string(command) + ": argument `" + spec.name + "` must be " + describe(spec.type) + ".";
    }
  }
  return std::nullopt;
}

// An unknown command is answered before dispatch returns and never takes a lane slot. Example:
// "nope" yields "Command nope not found".
void CommandChannel::dispatch(std::string name, nlohmann::json args, std::function<void(Outcome)> respond) {
  const auto it = commands_.find(name);
  if (it == commands_.end()) {
    respond(Outcome::failure("Command " + name + " not found"));
    return;
  }
  Lane& lane = *it->second.lane;
  lane.queue.push_back(Pending{std::move(name), std::move(args), std::move(respond)});
  // If the lane is idle, the command may start, and even answer, inside this call.
  pump(lane);
}

// A command whose arguments fail is answered at once and the loop moves on without marking the
// lane busy. Only a command handed to its handler blocks the lane until its Reply settles.
void CommandChannel::pump(Lane& lane) {
  while (!lane.busy && !lane.queue.empty()) {
    Pending next = std::move(lane.queue.front());
    lane.queue.pop_front();
    const auto& command = commands_.at(next.name);
    if (auto error = check_arguments(next.name, command.args, next.args)) {
      next.respond(Outcome::failure(*error));
      continue;
    }
    lane.busy = true;
    std::weak_ptr<bool> alive = alive_;
    auto respond = std::move(next.respond);
    Reply reply([this, alive, lane = &lane, respond = std::move(respond)](Outcome outcome) {
      respond(std::move(outcome));
      // The page gets its answer even after the channel is gone. Only the lane bookkeeping is
      // skipped, because lane and this point into the dead channel.
      if (alive.expired() || !*alive.lock()) return;
      lane->busy = false;
      // The next command starts from the loop, not from inside this handler's stack.
      run_on_main_thread([this, alive, lane] {
        if (!alive.expired() && *alive.lock()) pump(*lane);
      });
    });
    // Handlers always receive an object, never null.
    const auto args = next.args.is_null() ? nlohmann::json::object() : next.args;
    // A handler that answers before returning has already cleared busy, so this loop takes the
    // next command itself. The pump posted from the answer then finds the queue empty or carries
    // on.
    command.handler(args, std::move(reply));
  }
}

bool CommandChannel::is_our_client(std::string_view uri, std::string_view client_base) {
  return !client_base.empty() && uri.starts_with(client_base);
}

std::string CommandChannel::page_relay_script(std::string_view client_base) {
  // Runs in the handler's own world, in the top frame only. The page's world asks by DOM event
  // (strings only, so nothing of either world leaks into the other) and hears the answer the
  // same way; the mark on the root element tells the page a host is there.
  const std::string base = nlohmann::json(std::string(client_base)).dump();
  return R"JS((function () {
  if (window !== window.top || String(location.href).indexOf()JS" +
         base + R"JS() !== 0) return;
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.talvane;
  if (!handler) return;
  var doc = document;
  doc.addEventListener('talvane-host-command', function (e) {
    var request;
    try { request = JSON.parse(e.detail); } catch (_) { return; }
    if (!request || typeof request.id !== 'string' || typeof request.cmd !== 'string') return;
    var answer = function (reply) {
      reply.id = request.id;
      doc.dispatchEvent(new CustomEvent('talvane-host-reply', { detail: JSON.stringify(reply) }));
    };
    handler.postMessage({ cmd: request.cmd, args: request.args }).then(
      function (value) { answer({ ok: true, value: value === undefined ? null : value }); },
      function (error) { answer({ ok: false, error: String(error && error.message !== undefined ? error.message : error) }); });
  });
  doc.documentElement.setAttribute('data-talvane-host', '');
})();)JS";
}

namespace {

struct ReplyDeleter {
  void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
};

}  // namespace

// A friend of CommandChannel, so the C callbacks can read view_ and client_base_.
struct MessageHandler {
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* raw_reply,
                             gpointer data);
  // Runs when the view is finalized and clears view_. From then on every message is refused, and
  // detach skips the weak unref.
  static void forget_view(gpointer channel, GObject*) { static_cast<CommandChannel*>(channel)->view_ = nullptr; }
};

gboolean MessageHandler::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* raw_reply,
                                    gpointer data) {
  auto* channel = static_cast<CommandChannel*>(data);
  // A missing view or a null URI both count as not our client.
  const char* shown = channel->view_ ? webkit_web_view_get_uri(channel->view_) : nullptr;
  if (!shown || !CommandChannel::is_our_client(shown, channel->client_base_)) {
    webkit_script_message_reply_return_error_message(raw_reply, "Only the Talvane client may command the host.");
    return TRUE;
  }
  // Both references are taken because the answer may come long after this callback returns. They
  // are released when the last copy of the respond closure goes.
  std::shared_ptr<WebKitScriptMessageReply> reply(webkit_script_message_reply_ref(raw_reply), ReplyDeleter{});
  std::shared_ptr<JSCContext> context(JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))), g_object_unref);

  nlohmann::json message;
  if (gchar* text = jsc_value_to_json(value, 0)) {
    // Parsing with exceptions off turns bad JSON into a discarded value, which fails the object
    // check below.
    message = nlohmann::json::parse(text, nullptr, false);
    g_free(text);
  }
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    webkit_script_message_reply_return_error_message(reply.get(), "Malformed command message.");
    return TRUE;
  }
  // A message without args dispatches null, which check_arguments treats as no arguments.
  nlohmann::json args = message.contains("args") ? message["args"] : nlohmann::json(nullptr);
  channel->dispatch(message["cmd"].get<std::string>(), std::move(args), [reply, context](Outcome outcome) {
    if (!outcome.ok) {
      webkit_script_message_reply_return_error_message(reply.get(), outcome.error.c_str());
      return;
    }
    // ASCII-escaped output, with invalid UTF-8 replaced, so the text always parses back as JSON.
    const auto text = outcome.value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    JSCValue* result = jsc_value_new_from_json(context.get(), text.c_str());
    webkit_script_message_reply_return_value(reply.get(), result);
    g_object_unref(result);
  });
  // TRUE tells WebKit this handler owns the reply, on every path.
  return TRUE;
}

void CommandChannel::attach(WebKitUserContentManager* manager, WebKitWebView* view, std::string client_base) {
  view_ = view;
  client_base_ = std::move(client_base);
  const std::string world(kWorld);
  // Disconnected when the channel goes, so a late message never reaches a dead channel.
  const gulong id = g_signal_connect(manager, "script-message-with-reply-received::talvane",
                                     G_CALLBACK(MessageHandler::on_message), this);
  g_object_weak_ref(G_OBJECT(view), MessageHandler::forget_view, this);
  // detach_ keeps its own reference to the manager, so disconnecting is valid even if the caller
  // dropped theirs. It runs only from the destructor.
  detach_ = [manager = static_cast<WebKitUserContentManager*>(g_object_ref(manager)), id, this] {
    g_signal_handler_disconnect(manager, id);
    if (view_) g_object_weak_unref(G_OBJECT(view_), MessageHandler::forget_view, this);
    g_object_unref(manager);
  };
  // The handler is registered in kWorld only, so the page's own world has no handle to it.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "talvane", world.c_str());
  const auto script = page_relay_script(client_base_);
  const std::string allowed = client_base_ + "*";
  const char* allow_list[] = {allowed.c_str(), nullptr};
  WebKitUserScript* relay = webkit_user_script_new_for_world(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(),
                                                             allow_list, nullptr);
  webkit_user_content_manager_add_script(manager, relay);
  webkit_user_script_unref(relay);
}

}  // namespace talvane::bridge
