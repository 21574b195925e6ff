#include "bridge/command_channel.h"

#include <webkit2/webkit2.h>

#include "app/main_thread.h"

namespace talvane::bridge {
namespace {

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
        return d >= 0 && d <= 65535 && d == static_cast<double>(static_cast<int>(d));
      }
      return false;
    case ArgType::TextOrNull: return value.is_string() || value.is_null();
  }
  return false;
}

}  // namespace

Reply::~Reply() {
  if (settle_) settle(Outcome::failure("The command ended without an answer."));
}

void Reply::settle(Outcome outcome) {
  if (!settle_) return;
  auto settle = std::move(settle_);
  settle_ = nullptr;
  settle(std::move(outcome));
}

CommandChannel::CommandChannel() : alive_(std::make_shared<bool>(true)) {}
CommandChannel::~CommandChannel() { *alive_ = false; }

void CommandChannel::add(std::string name, std::vector<ArgSpec> args, Handler handler) {
  commands_[std::move(name)] = Command{std::move(args), std::move(handler)};
}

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

void CommandChannel::dispatch(std::string name, nlohmann::json args, std::function<void(Outcome)> respond) {
  queue_.push_back(Pending{std::move(name), std::move(args), std::move(respond)});
  pump();
}

void CommandChannel::pump() {
  while (!busy_ && !queue_.empty()) {
    Pending next = std::move(queue_.front());
    queue_.pop_front();
    const auto it = commands_.find(next.name);
    if (it == commands_.end()) {
      next.respond(Outcome::failure("Command " + next.name + " not found"));
      continue;
    }
    if (auto error = check_arguments(next.name, it->second.args, next.args)) {
      next.respond(Outcome::failure(*error));
      continue;
    }
    busy_ = true;
    std::weak_ptr<bool> alive = alive_;
    auto respond = std::move(next.respond);
    Reply reply([this, alive, respond = std::move(respond)](Outcome outcome) {
      respond(std::move(outcome));
      if (alive.expired() || !*alive.lock()) return;
      busy_ = false;
      // The next command starts from the loop, not from inside this handler's stack.
      run_on_main_thread([this, alive] {
        if (!alive.expired() && *alive.lock()) pump();
      });
    });
    const auto args = next.args.is_null() ? nlohmann::json::object() : next.args;
    it->second.handler(args, std::move(reply));
  }
}

namespace {

struct ReplyDeleter {
  void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* raw_reply, gpointer data) {
  auto* channel = static_cast<CommandChannel*>(data);
  std::shared_ptr<WebKitScriptMessageReply> reply(webkit_script_message_reply_ref(raw_reply), ReplyDeleter{});
  std::shared_ptr<JSCContext> context(JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))), g_object_unref);

  nlohmann::json message;
  if (gchar* text = jsc_value_to_json(value, 0)) {
    message = nlohmann::json::parse(text, nullptr, false);
    g_free(text);
  }
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    webkit_script_message_reply_return_error_message(reply.get(), "Malformed command message.");
    return TRUE;
  }
  nlohmann::json args = message.contains("args") ? message["args"] : nlohmann::json(nullptr);
  channel->dispatch(message["cmd"].get<std::string>(), std::move(args), [reply, context](Outcome outcome) {
    if (!outcome.ok) {
      webkit_script_message_reply_return_error_message(reply.get(), outcome.error.c_str());
      return;
    }
    const auto text = outcome.value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    JSCValue* result = jsc_value_new_from_json(context.get(), text.c_str());
    webkit_script_message_reply_return_value(reply.get(), result);
    g_object_unref(result);
  });
  return TRUE;
}

}  // namespace

void CommandChannel::attach(WebKitUserContentManager* manager) {
  g_signal_connect(manager, "script-message-with-reply-received::talvane", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "talvane", nullptr);
}

}  // namespace talvane::bridge
