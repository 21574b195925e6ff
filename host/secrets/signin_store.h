#pragma once
// The sign-in key store: each realm's sign-in key and sign-in key list, kept in the desktop's
// credential store and checked by our rules on every way in and out. Nothing is kept in memory
// between commands, and no secret is ever written to a log.
#include <string>

#include "bridge/command_channel.h"

namespace talvane::secrets {

// Blocking operations (call off the main thread); each returns what the command answers.
bridge::Outcome get_key(const std::string& realm);
bridge::Outcome set_key(const std::string& realm, const std::string& key);
bridge::Outcome delete_key(const std::string& realm);
bridge::Outcome get_list(const std::string& realm);
bridge::Outcome set_list(const std::string& realm, const std::string& doc);
bridge::Outcome delete_list(const std::string& realm);

// signin_key_get/set/delete and signin_keys_get/set/delete.
void register_commands(bridge::CommandChannel& commands);

}  // namespace talvane::secrets
