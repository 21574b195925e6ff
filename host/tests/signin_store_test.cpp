// The sign-in key commands against a real Secret Service (run through with-secret-service.sh,
// which gives each run a private bus and keyring), and against a bus with no Secret Service.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bridge/command_channel.h"
#include "secrets/keyring.h"
#include "secrets/signin_store.h"

namespace talvane::secrets {
namespace {

using bridge::Outcome;
using nlohmann::json;

// Sixty-four lowercase hex characters, the form set accepts, unlike 64 uppercase letters or 63
// lowercase ones.
const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kOtherKey(64, 'e');
// A version 2 list with an extra field x; the round trip expects it back unchanged, so set keeps
// the document text as given.
const std::string kList = R"({"v":2,"accounts":[{"name":"Frodo","key":")" + kKey + R"(","used":1700000000000,"x":[1]}]})";

// Only the variable's presence matters, not its value.
bool has_secret_service() { return std::getenv("TALVANE_SECRET_SERVICE") != nullptr; }

class Commands : public testing::Test {
 protected:
  Commands() { register_commands(channel_); }

  Outcome call(const std::string& name, json args) {
    std::optional<Outcome> got;
    channel_.dispatch(name, std::move(args), [&](Outcome o) { got = std::move(o); });
    // The store is called from a worker; its answer arrives through the main loop.
    while (!got) g_main_context_iteration(nullptr, TRUE);
    // The first loop blocks on the default main context until the callback has run. The second
    // loop then runs whatever is still ready, without blocking, so nothing pending spills into the
    // next call.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return *got;
  }

  bridge::CommandChannel channel_;
};

// Another program writing the entry, as a user with secret-tool (or a stray script) would.
void store_foreign(const std::string& user, const std::string& value) {
  // The value sits inside single quotes, and the values used here contain none; the entry carries
  // the service attribute and a username attribute set to user.
  const std::string command = "printf '%s' '" + value + "' | secret-tool store --label=foreign service com.talvane5.desktop username " + user;
  ASSERT_EQ(std::system(command.c_str()), 0);
}

class WithSecretService : public Commands {
 protected:
  void SetUp() override {
    if (!has_secret_service()) GTEST_SKIP() << "needs with-secret-service.sh keyring";
    // Clears the key and list entries of both realms, so each test starts with nothing stored; a
    // list entry's name is the realm followed by .accounts.
    for (const char* user : {"main", "test", "main.accounts", "test.accounts"}) ASSERT_FALSE(delete_entry(user));
  }
};

// Names the get, set and delete commands for one kind of entry, and the argument set uses for its
// value.
struct Entry {
  const char* get;
  const char* set;
  const char* del;
  const char* value_arg;
};
const Entry kKeyEntry{"signin_key_get", "signin_key_set", "signin_key_delete", "key"};
const Entry kListEntry{"signin_keys_get", "signin_keys_set", "signin_keys_delete", "doc"};

// Each realm's key and list are set and read back in turn; an empty entry reads as null, not as an
// error, and a successful set answers null.
TEST_F(WithSecretService, BothEntriesRoundTripInBothRealmsWithoutCrossTalk) {
  for (const char* realm : {"main", "test"}) {
    for (const auto& [entry, value] : {std::pair{kKeyEntry, kKey}, std::pair{kListEntry, kList}}) {
      SCOPED_TRACE(std::string(realm) + " " + entry.get);
      EXPECT_EQ(call(entry.get, {{"realm", realm}}).value, nullptr);
      const auto set = call(entry.set, {{"realm", realm}, {entry.value_arg, value}});
      ASSERT_TRUE(set.ok) << set.error;
      EXPECT_EQ(set.value, nullptr);
      EXPECT_EQ(call(entry.get, {{"realm", realm}}).value, value) << "stored unchanged";
    }
  }
  // Replacing one realm's key leaves the other realm's and the lists alone.
  ASSERT_TRUE(call("signin_key_set", {{"realm", "test"}, {"key", kOtherKey}}).ok);
  EXPECT_EQ(call("signin_key_get", {{"realm", "test"}}).value, kOtherKey);
  EXPECT_EQ(call("signin_key_get", {{"realm", "main"}}).value, kKey);
  EXPECT_EQ(call("signin_keys_get", {{"realm", "test"}}).value, kList);

  for (const char* realm : {"main", "test"}) {
    for (const auto& entry : {kKeyEntry, kListEntry}) {
      const auto deleted = call(entry.del, {{"realm", realm}});
      ASSERT_TRUE(deleted.ok) << deleted.error;
      EXPECT_EQ(call(entry.get, {{"realm", realm}}).value, nullptr);
    }
  }
}

TEST_F(WithSecretService, DeletingWhatWasNeverStoredAnswersNull) {
  for (const char* command : {"signin_key_delete", "signin_keys_delete"}) {
    const auto got = call(command, {{"realm", "main"}});
    EXPECT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.value, nullptr);
  }
}

struct Foreign {
  const char* get;
  const char* user;
  std::string value;
};
class ForeignValue : public WithSecretService, public testing::WithParamInterface<Foreign> {};

// A stored value in the wrong form, such as plain text, 64 uppercase letters or a version 1 list,
// reads as null, and the get also removes it from the keyring.
TEST_P(ForeignValue, IsAnsweredNullAndRemoved) {
  const auto& c = GetParam();
  store_foreign(c.user, c.value);
  ASSERT_TRUE(read_entry(c.user).secret.has_value()) << "the foreign value is there to begin with";
  const auto got = call(c.get, {{"realm", "main"}});
  ASSERT_TRUE(got.ok) << got.error;
  EXPECT_EQ(got.value, nullptr);
  const auto after = read_entry(c.user);
  EXPECT_TRUE(after.ok);
  EXPECT_FALSE(after.secret.has_value()) << "the entry is gone afterwards";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignValue,
    testing::Values(Foreign{"signin_key_get", "main", "hello"},
                    Foreign{"signin_key_get", "main", std::string(64, 'A')},
                    Foreign{"signin_keys_get", "main.accounts", "hello"},
                    Foreign{"signin_keys_get", "main.accounts", R"({"v":1,"accounts":[]})"}),
    [](const auto& info) { return std::string(info.param.get) + "_" + std::to_string(info.index); });

// A foreign value in the valid form comes back as stored, so the get judges the content, not which
// program wrote it.
TEST_F(WithSecretService, AForeignValidKeyIsHandedBack) {
  store_foreign("main", kKey);
  EXPECT_EQ(call("signin_key_get", {{"realm", "main"}}).value, kKey);
}

// Rejections that never reach the store: they read the same with or without one.
struct Rejection {
  const char* command;
  json args;
  const char* error;
};
// Built on Commands alone, so these cases never skip and run with either keyring setup.
class Rejected : public Commands, public testing::WithParamInterface<Rejection> {};

TEST_P(Rejected, WithTheStatedText) {
  const auto got = call(GetParam().command, GetParam().args);
  EXPECT_FALSE(got.ok);
  EXPECT_EQ(got.error, GetParam().error);
}

// The cases fix the order of checks: the value's form is tested before the realm. The realm must
// be exactly main or test, case and spaces included. A version 1 list fails as not a list.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rejected,
    testing::Values(
        Rejection{"signin_key_set", {{"realm", "main"}, {"key", std::string(64, 'A')}}, "Not a sign-in key."},
        Rejection{"signin_key_set", {{"realm", "main"}, {"key", std::string(63, 'a')}}, "Not a sign-in key."},
        // The key is checked before the realm.
        Rejection{"signin_key_set", {{"realm", "Main"}, {"key", "x"}}, "Not a sign-in key."},
        Rejection{"signin_key_set", {{"realm", "Main"}, {"key", std::string(64, 'a')}}, "Unknown realm Main"},
        Rejection{"signin_key_get", {{"realm", "other"}}, "Unknown realm other"},
        Rejection{"signin_key_delete", {{"realm", ""}}, "Unknown realm "},
        Rejection{"signin_keys_set", {{"realm", "main"}, {"doc", R"({"v":1,"accounts":[]})"}}, "Not a list of sign-in keys."},
        Rejection{"signin_keys_set", {{"realm", "x"}, {"doc", "{"}}, "Not a list of sign-in keys."},
        Rejection{"signin_keys_set", {{"realm", "x"}, {"doc", R"({"v":2,"accounts":[]})"}}, "Unknown realm x"},
        Rejection{"signin_keys_get", {{"realm", "TEST"}}, "Unknown realm TEST"},
        Rejection{"signin_keys_delete", {{"realm", "main "}}, "Unknown realm main "},
        Rejection{"signin_key_get", json::object(), "Command signin_key_get is missing its argument `realm`."},
        Rejection{"signin_keys_set", {{"realm", "main"}, {"doc", 5}}, "Command signin_keys_set: argument `doc` must be a text."}),
    [](const auto& info) { return std::string(info.param.command) + "_" + std::to_string(info.index); });

class WithoutSecretService : public Commands {
 protected:
  void SetUp() override {
    // Runs only when the environment marks a bus that has no Secret Service.
    if (std::getenv("TALVANE_NO_SECRET_SERVICE") == nullptr) GTEST_SKIP() << "needs with-secret-service.sh none";
  }
};

TEST_F(WithoutSecretService, EveryStoreCallRejectsWithTheStoresOwnText) {
  const std::vector<std::pair<const char*, json>> calls = {
      {"signin_key_get", {{"realm", "main"}}},
      {"signin_key_set", {{"realm", "main"}, {"key", kKey}}},
      {"signin_key_delete", {{"realm", "test"}}},
      {"signin_keys_get", {{"realm", "main"}}},
      {"signin_keys_set", {{"realm", "test"}, {"doc", kList}}},
      {"signin_keys_delete", {{"realm", "main"}}},
  };
  for (const auto& [command, args] : calls) {
    const auto got = call(command, args);
    EXPECT_FALSE(got.ok) << command;
    // Each error must mention the org.freedesktop.secrets bus name, which shows the text comes
    // from the failed store call rather than from argument checks.
    EXPECT_NE(got.error.find("org.freedesktop.secrets"), std::string::npos) << command << ": " << got.error;
  }
}

}  // namespace
}  // namespace talvane::secrets
