/*
 * Checks the realm and the value for each sign-in key command, then reads, writes or deletes one
 * keyring entry per realm and kind, and registers the six commands on the channel. The key lives
 * under the realm name itself and the list under the realm name plus ".accounts", so "main" uses
 * the entries "main" and "main.accounts". Reads go through read_checked, which turns an absent or
 * rule-failing value into a null success. Writes and deletes pass their optional error text
 * through done. Each command handler copies its text arguments and hands the operation, with its
 * Reply, to answer_from_worker.
 */
#include "secrets/signin_store.h"

#include "secrets/keyring.h"
#include "secrets/validators.h"
#include "bridge/worker_reply.h"

namespace talvane::secrets {
namespace {

using bridge::ArgSpec;
using bridge::ArgType;
using bridge::Outcome;
using bridge::Reply;

// The realm is put into the message as given, e.g. "Unknown realm prod".
std::string unknown_realm(const std::string& realm) { return "Unknown realm " + realm; }

// The two entry names per realm must differ: for "test" the key is stored as "test" and the list
// as "test.accounts", so deleting one never touches the other.
std::string key_user(const std::string& realm) { return realm; }
std::string list_user(const std::string& realm) { return realm + ".accounts"; }

// A read has three outcomes. A keyring error becomes a failure carrying its text, and a missing
// entry becomes a null success. A stored value is returned only when `valid` accepts it.
Outcome read_checked(const std::string& user, bool (*valid)(std::string_view)) {
  auto read = read_entry(user);
  if (!read.ok) return Outcome::failure(std::move(read.error));
  if (!read.secret) return Outcome::success(nullptr);
  if (valid(*read.secret)) return Outcome::success(std::move(*read.secret));
  // A damaged or foreign value is never handed to the page and does not survive; whether the
  // removal worked changes nothing for the answer.
  delete_entry(user);
  return Outcome::success(nullptr);
}

// An engaged optional means the write or delete failed, and its text becomes the failure message;
// otherwise the answer is a null success.
Outcome done(std::optional<std::string> error) {
  return error ? Outcome::failure(std::move(*error)) : Outcome::success(nullptr);
}

}  // namespace

Outcome get_key(const std::string& realm) {
  if (!is_realm(realm)) return Outcome::failure(unknown_realm(realm));
  return read_checked(key_user(realm), is_signin_key);
}

Outcome set_key(const std::string& realm, const std::string& key) {
  // The value is checked before the realm, so a bad key with a bad realm answers "Not a sign-in
  // key." rather than the realm message.
  if (!is_signin_key(key)) return Outcome::failure("Not a sign-in key.");
  if (!is_realm(realm)) return Outcome::failure(unknown_realm(realm));
  // The middle argument labels the entry, e.g. "Talvane sign-in key (main)"; the realm has passed
  // is_realm here, so it is one of two fixed words.
  return done(write_entry(key_user(realm), "Talvane sign-in key (" + realm + ")", key));
}

Outcome delete_key(const std::string& realm) {
  if (!is_realm(realm)) return Outcome::failure(unknown_realm(realm));
  return done(delete_entry(key_user(realm)));
}

Outcome get_list(const std::string& realm) {
  if (!is_realm(realm)) return Outcome::failure(unknown_realm(realm));
  return read_checked(list_user(realm), is_signin_key_list);
}

Outcome set_list(const std::string& realm, const std::string& doc) {
  if (!is_signin_key_list(doc)) return Outcome::failure("Not a list of sign-in keys.");
  if (!is_realm(realm)) return Outcome::failure(unknown_realm(realm));
  return done(write_entry(list_user(realm), "Talvane sign-in keys (" + realm + ")", doc));
}

Outcome delete_list(const std::string& realm) {
  if (!is_realm(realm)) return Outcome::failure(unknown_realm(realm));
  return done(delete_entry(list_user(realm)));
}

void register_commands(bridge::CommandChannel& commands) {
  // The key store's reads and writes stay in the page's order among themselves; a call waiting
  // at an unlock prompt holds back only them.
  constexpr std::string_view kService = "secrets";
  // args.at throws when the name is absent. The handlers rely on the channel checking each ArgSpec
  // before a handler runs, as the channel tests show.
  const auto text = [](const nlohmann::json& args, const char* name) { return args.at(name).get<std::string>(); };

  commands.add(kService, "signin_key_get", {ArgSpec{"realm", ArgType::Text}}, [text](const nlohmann::json& args, Reply reply) {
    // The realm is copied into the worker lambda by value, so the job does not depend on `args`
    // after the handler returns.
    answer_from_worker(std::move(reply), [realm = text(args, "realm")] { return get_key(realm); });
  });
  commands.add(kService, "signin_key_set", {ArgSpec{"realm", ArgType::Text}, ArgSpec{"key", ArgType::Text}},
               [text](const nlohmann::json& args, Reply reply) {
                 answer_from_worker(std::move(reply),
                                    [realm = text(args, "realm"), key = text(args, "key")] { return set_key(realm, key); });
               });
  commands.add(kService, "signin_key_delete", {ArgSpec{"realm", ArgType::Text}}, [text](const nlohmann::json& args, Reply reply) {
    answer_from_worker(std::move(reply), [realm = text(args, "realm")] { return delete_key(realm); });
  });
  commands.add(kService, "signin_keys_get", {ArgSpec{"realm", ArgType::Text}}, [text](const nlohmann::json& args, Reply reply) {
    answer_from_worker(std::move(reply), [realm = text(args, "realm")] { return get_list(realm); });
  });
  commands.add(kService, "signin_keys_set", {ArgSpec{"realm", ArgType::Text}, ArgSpec{"doc", ArgType::Text}},
               [text](const nlohmann::json& args, Reply reply) {
                 answer_from_worker(std::move(reply),
                                    [realm = text(args, "realm"), doc = text(args, "doc")] { return set_list(realm, doc); });
               });
  commands.add(kService, "signin_keys_delete", {ArgSpec{"realm", ArgType::Text}}, [text](const nlohmann::json& args, Reply reply) {
    answer_from_worker(std::move(reply), [realm = text(args, "realm")] { return delete_list(realm); });
  });
}

}  // namespace talvane::secrets
