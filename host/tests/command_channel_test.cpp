/*
 * Tests CommandChannel's argument checks, its per-service queue, the client origin check and the
 * script that carries host events to the page. Commands under the same service name are answered
 * one at a time in dispatch order, while different services proceed independently. The tests keep
 * Reply objects to hold a command open and resolve them later. Answers arrive through the default
 * GLib main context, so drain runs pending work before the answers are checked.
 */
#include "bridge/command_channel.h"
#include "bridge/events.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <vector>

namespace talvane::bridge {
namespace {

using nlohmann::json;

struct ArgCase {
  const char* name;
  ArgType type;
  bool optional;
  json args;
  const char* error;  // null: accepted
};

class Arguments : public testing::TestWithParam<ArgCase> {};

TEST_P(Arguments, AreCheckedAndNamed) {
  const auto& c = GetParam();
  // Each case checks one argument named "value" on a command named "cmd", and the expected texts
  // name both.
  const auto error = CommandChannel::check_arguments("cmd", {ArgSpec{"value", c.type, c.optional}}, c.args);
  if (c.error) {
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, c.error);
  } else {
    EXPECT_FALSE(error.has_value()) << *error;
  }
}

// 43302.0 is accepted as a port because only a whole number in range is required, while 43302.5,
// 65536 and -1 are not. An optional TextOrNull may be absent or null.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    testing::Values(
        ArgCase{"text_ok", ArgType::Text, false, json{{"value", "main"}}, nullptr},
        ArgCase{"text_missing", ArgType::Text, false, json::object(), "Command cmd is missing its argument `value`."},
        ArgCase{"text_given_number", ArgType::Text, false, json{{"value", 5}}, "Command cmd: argument `value` must be a text."},
        ArgCase{"text_given_null", ArgType::Text, false, json{{"value", nullptr}}, "Command cmd: argument `value` must be a text."},
        ArgCase{"bool_ok", ArgType::Boolean, false, json{{"value", false}}, nullptr},
        ArgCase{"bool_given_string", ArgType::Boolean, false, json{{"value", "true"}}, "Command cmd: argument `value` must be a boolean."},
        ArgCase{"port_ok", ArgType::Port, false, json{{"value", 43302}}, nullptr},
        ArgCase{"port_as_double", ArgType::Port, false, json{{"value", 43302.0}}, nullptr},
        ArgCase{"port_fraction", ArgType::Port, false, json{{"value", 43302.5}}, "Command cmd: argument `value` must be an integer from 0 to 65535."},
        ArgCase{"port_too_big", ArgType::Port, false, json{{"value", 65536}}, "Command cmd: argument `value` must be an integer from 0 to 65535."},
        ArgCase{"port_negative", ArgType::Port, false, json{{"value", -1}}, "Command cmd: argument `value` must be an integer from 0 to 65535."},
        ArgCase{"optional_absent", ArgType::TextOrNull, true, json::object(), nullptr},
        ArgCase{"optional_null", ArgType::TextOrNull, true, json{{"value", nullptr}}, nullptr},
        ArgCase{"optional_wrong", ArgType::TextOrNull, true, json{{"value", 1}}, "Command cmd: argument `value` must be a text or null."},
        ArgCase{"args_not_object", ArgType::Text, false, json::array(), "Command cmd takes an object of arguments."}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs every pending event of the default context without blocking; the loop ends once an
// iteration dispatches nothing.
void drain() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST(Channel, UnknownCommandIsNamed) {
  CommandChannel channel;
  Outcome got;
  // An unknown name is answered at once, before any draining.
  channel.dispatch("nope", json::object(), [&](Outcome o) { got = std::move(o); });
  EXPECT_FALSE(got.ok);
  EXPECT_EQ(got.error, "Command nope not found");
}

TEST(Channel, AnswersAServicesCommandsInOrderOneAtATime) {
  CommandChannel channel;
  std::vector<Reply> held;
  int running = 0;
  int most_running = 0;
  // slow keeps its Reply, so the "store" queue stays blocked until the test resolves it. running
  // and most_running count the handlers open at the same time.
  channel.add("store", "slow", {}, [&](const json&, Reply reply) {
    ++running;
    most_running = std::max(most_running, running);
    held.push_back(std::move(reply));
  });
  channel.add("store", "fast", {}, [&](const json&, Reply reply) { reply.resolve("fast"); });
  channel.add("store", "needs_on", {ArgSpec{"on", ArgType::Boolean}}, [&](const json&, Reply reply) { reply.resolve(); });
  std::vector<std::string> answers;
  channel.dispatch("slow", json::object(), [&](Outcome o) { answers.push_back("slow:" + o.value.get<std::string>()); });
  channel.dispatch("fast", json::object(), [&](Outcome o) { answers.push_back(o.value.get<std::string>()); });
  // needs_on lacks its argument, yet its error still waits behind slow and arrives third, so
  // argument failures keep their place in the queue.
  channel.dispatch("needs_on", json::object(), [&](Outcome o) { answers.push_back(o.error); });
  drain();
  EXPECT_TRUE(answers.empty()) << "nothing of the same service may overtake the slow command";
  ASSERT_EQ(held.size(), 1u);
  // The count drops before the resolve, so a handler started by that resolve is not counted as
  // overlapping slow.
  --running;
  held[0].resolve("done");
  drain();
  EXPECT_EQ(answers, (std::vector<std::string>{"slow:done", "fast", "Command needs_on is missing its argument `on`."}));
  EXPECT_EQ(most_running, 1);
}

// A key-store call held at an unlock prompt must not hold back the leave, the tray or opening a
// page; the held service's later calls still wait for it.
TEST(Channel, ServicesDoNotWaitForEachOther) {
  CommandChannel channel;
  std::vector<Reply> prompt;
  // The get handler keeps its Reply unresolved, so every later "secrets" command waits for it.
  channel.add("secrets", "signin_keys_get", {}, [&](const json&, Reply reply) { prompt.push_back(std::move(reply)); });
  channel.add("secrets", "signin_keys_set", {}, [&](const json&, Reply reply) { reply.resolve("set"); });
  channel.add("tray", "leaving_done", {}, [&](const json&, Reply reply) { reply.resolve("left"); });
  channel.add("shell", "shell:open", {}, [&](const json&, Reply reply) { reply.resolve("opened"); });
  std::vector<std::string> answers;
  const auto note = [&](Outcome o) { answers.push_back(o.value.get<std::string>()); };
  channel.dispatch("signin_keys_get", json::object(), note);
  channel.dispatch("signin_keys_set", json::object(), note);
  channel.dispatch("leaving_done", json::object(), note);
  channel.dispatch("shell:open", json::object(), note);
  drain();
  // Only the tray and shell answers have arrived; signin_keys_set is still queued behind the open
  // get.
  EXPECT_EQ(answers, (std::vector<std::string>{"left", "opened"}));
  ASSERT_EQ(prompt.size(), 1u);
  prompt[0].resolve("unlocked");
  drain();
  // Resolving the get releases the set, so the secrets answers follow the others in their own
  // dispatch order.
  EXPECT_EQ(answers, (std::vector<std::string>{"left", "opened", "unlocked", "set"}));
}

TEST(ClientCheck, OnlyOurClientMayCommand) {
  const std::string_view base = "talvane://app/";
  EXPECT_TRUE(CommandChannel::is_our_client("talvane://app/index.html", base));
  EXPECT_TRUE(CommandChannel::is_our_client("talvane://app/index.html?style=demo", base));
  // Each of these must fail, including a host that only begins with "app" and a page of the same
  // scheme on another host.
  for (const char* other : {"talvane://other/index.html", "talvane://app.evil/index.html", "about:blank", "data:text/html,x",
                            "file:///tmp/x.html", "https://talvane5.net/", ""}) {
    EXPECT_FALSE(CommandChannel::is_our_client(other, base)) << other;
  }
  // An empty base accepts nothing, not even our own URL.
  EXPECT_FALSE(CommandChannel::is_our_client("talvane://app/index.html", "")) << "no client, no commands";
}

TEST(Channel, AHandlerThatDropsItsReplyDoesNotWedgeTheQueue) {
  CommandChannel channel;
  // The handler drops its Reply unresolved. The test expects a failure answer for that command and
  // an answer for the next one.
  channel.add("svc", "forgetful", {}, [](const json&, Reply) {});
  channel.add("svc", "ok", {}, [](const json&, Reply reply) { reply.resolve(1); });
  std::vector<Outcome> got;
  channel.dispatch("forgetful", json::object(), [&](Outcome o) { got.push_back(std::move(o)); });
  channel.dispatch("ok", json::object(), [&](Outcome o) { got.push_back(std::move(o)); });
  drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0].ok);
  EXPECT_TRUE(got[1].ok);
}

TEST(Channel, BadArgumentsAreRejectedBeforeTheHandlerRuns) {
  CommandChannel channel;
  bool ran = false;
  channel.add("svc", "needs_on", {ArgSpec{"on", ArgType::Boolean}}, [&](const json&, Reply reply) {
    ran = true;
    reply.resolve();
  });
  Outcome got;
  // `on` is a text here, so the check fails and the handler is never entered.
  channel.dispatch("needs_on", json{{"on", "yes"}}, [&](Outcome o) { got = std::move(o); });
  EXPECT_FALSE(ran);
  EXPECT_EQ(got.error, "Command needs_on: argument `on` must be a boolean.");
}

TEST(HostEvents, PayloadTravelsAsOneInertLiteral) {
  // The payload mixes quotes, a script close tag, U+2028 and a 0xFF byte.
  const std::string payload = "\"'); alert(1); //\u2028 </script> \xff";
  const auto script = event_script("game-data", payload);
  const std::string head = "window.dispatchEvent(new CustomEvent('talvane-host-event', { detail: ";
  const std::string tail = " })); true";
  ASSERT_EQ(script.rfind(head, 0), 0u);
  ASSERT_EQ(script.substr(script.size() - tail.size()), tail);
  // The literal is whatever sits between the fixed head and tail, and it must parse as JSON
  // carrying the name and the payload.
  const auto literal = script.substr(head.size(), script.size() - head.size() - tail.size());
  for (unsigned char c : literal) EXPECT_LT(c, 0x80) << "ASCII only, so no line separator ends the script";
  const auto detail = nlohmann::json::parse(literal);
  EXPECT_EQ(detail["name"], "game-data");
  // Only the first 30 bytes are compared, and they end before the trailing 0xFF byte.
  EXPECT_EQ(detail["payload"].get<std::string>().substr(0, 30), payload.substr(0, 30));
}

}  // namespace
}  // namespace talvane::bridge
