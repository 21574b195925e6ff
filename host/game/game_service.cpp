#include "game/game_service.h"

#include "bridge/main_thread.h"
#include "bridge/worker_reply.h"

namespace talvane::game {

void register_commands(bridge::CommandChannel& commands, std::shared_ptr<Game> record, Shell& shell) {
  using bridge::ArgSpec;
  using bridge::ArgType;
  using bridge::Outcome;
  using bridge::Reply;
  constexpr std::string_view kService = "game";

  // The reader's one crossing: its events go to the main loop, where the generation is looked
  // at again, so nothing of a connection replaced in the meantime reaches the page.
  EventSink to_page = [&shell, record](std::uint64_t generation, std::string_view name, const nlohmann::json& payload) {
    run_on_main_thread([&shell, record, generation, name = std::string(name), payload] {
      if (is_current(*record, generation)) shell.emit_event(name, payload, nullptr);
    });
  };

  // Both may block (a connect for up to 15 s, a send on a full window); they answer from a
  // worker so the window stays alive, and the channel keeps them in order.
  commands.add(kService, "game_connect", {ArgSpec{"host", ArgType::Text}, ArgSpec{"port", ArgType::Port}},
               [record, to_page](const nlohmann::json& args, Reply reply) {
                 const auto host = args.at("host").get<std::string>();
                 const auto port = static_cast<unsigned>(args.at("port").get<double>());
                 answer_from_worker(std::move(reply), [record, host, port, to_page] {
                   auto error = connect(record, host, port, to_page);
                   return error ? Outcome::failure(*error) : Outcome::success();
                 });
               });
  commands.add(kService, "game_write", {ArgSpec{"data", ArgType::Text}}, [record](const nlohmann::json& args, Reply reply) {
    answer_from_worker(std::move(reply), [record, data = args.at("data").get<std::string>()] {
      auto error = write(*record, data);
      return error ? Outcome::failure(*error) : Outcome::success();
    });
  });
}

}  // namespace talvane::game
