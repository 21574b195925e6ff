#include "secrets/keyring.h"

#include <libsecret/secret.h>

#include "config.h"

namespace talvane::secrets {
namespace {

// Attributes "service" and "username" under the generic schema; without matching the schema
// name, so an entry another tool stored under the same two attributes is found (and judged by
// our rules) too.
const SecretSchema* schema() {
  static const SecretSchema kSchema = {
      "org.freedesktop.Secret.Generic",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &kSchema;
}

const std::string& service() {
  static const std::string kService(config::kIdentifier);
  return kService;
}

std::string take_message(GError* error, const char* fallback) {
  std::string text = error && error->message && *error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

}  // namespace

ReadResult read_entry(std::string_view user) {
  const std::string user_text(user);
  GError* error = nullptr;
  // The binary form: a stored value that is not text must reach our rules (and be removed by
  // them) rather than be mistaken for a missing entry.
  SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "service", service().c_str(),
                                                          "username", user_text.c_str(), nullptr);
  if (error) return ReadResult{false, std::nullopt, take_message(error, "The credential store could not be read.")};
  if (!value) return ReadResult{};
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  ReadResult result{true, std::string(bytes, length), {}};
  secret_value_unref(value);
  return result;
}

std::optional<std::string> write_entry(std::string_view user, std::string_view label, std::string_view secret) {
  const std::string user_text(user);
  const std::string label_text(label);
  SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
  GError* error = nullptr;
  const gboolean stored =
      secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label_text.c_str(), value, nullptr, &error,
                                        "service", service().c_str(), "username", user_text.c_str(), nullptr);
  secret_value_unref(value);
  if (!stored || error) return take_message(error, "The credential store refused the entry.");
  return std::nullopt;
}

std::optional<std::string> delete_entry(std::string_view user) {
  const std::string user_text(user);
  GError* error = nullptr;
  // Removes every entry with these attributes, so a stray duplicate cannot resurface later.
  secret_password_clear_sync(schema(), nullptr, &error, "service", service().c_str(), "username", user_text.c_str(),
                             nullptr);
  if (error) return take_message(error, "The credential store could not remove the entry.");
  return std::nullopt;
}

}  // namespace talvane::secrets
