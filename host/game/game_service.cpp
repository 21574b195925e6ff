#include "game/game_service.h"

#include "app/application.h"
#include "app/main_thread.h"
#include "game/connection.h"
#include "bridge/worker_reply.h"

namespace talvane::game {

void register_commands(Application& app) {
  using bridge::ArgSpec;
  using bridge::ArgType;
  using bridge::Outcome;
  using bridge::Reply;
  Game& record = app.records().game;

  // The reader's one crossing: its events go to the main loop, where the generation is looked
  // at again, so nothing of a connection replaced in the meantime reaches the page.
  EventSink to_page = [&app, &record](std::uint64_t generation, std::string_view name, const nlohmann::json& payload) {
    run_on_main_thread([&app, &record, generation, name = std::string(name), payload] {
      if (is_current(record, generation)) app.emit_event(name, payload, nullptr);
    });
  };

  // Both may block (a connect for up to 15 s, a send on a full window); they answer from a
  // worker so the window stays alive, and the channel keeps them in order.
  app.commands().add("game_connect", {ArgSpec{"host", ArgType::Text}, ArgSpec{"port", ArgType::Port}},
                     [&record, to_page](const nlohmann::json& args, Reply reply) {
                       const auto host = args.at("host").get<std::string>();
                       const auto port = static_cast<unsigned>(args.at("port").get<double>());
                       answer_from_worker(std::move(reply), [&record, host, port, to_page] {
                         auto error = connect(record, host, port, to_page);
                         return error ? Outcome::failure(*error) : Outcome::success();
                       });
                     });
  app.commands().add("game_write", {ArgSpec{"data", ArgType::Text}}, [&record](const nlohmann::json& args, Reply reply) {
    answer_from_worker(std::move(reply), [&record, data = args.at("data").get<std::string>()] {
      auto error = write(record, data);
      return error ? Outcome::failure(*error) : Outcome::success();
    });
  });
}

}  // namespace talvane::game
