/*
 * Table-driven tests of the secrets validators and utf8::trim. Each suite feeds labelled inputs to
 * one predicate and compares the result with the expected verdict. The label names each generated
 * test and is all PrintTo shows, so long inputs stay out of failure output. account, list_of and
 * list_of_size build JSON sign-in key lists for the list rule.
 */
#include "secrets/validators.h"

#include <gtest/gtest.h>

#include <string>

#include "secrets/utf8.h"

namespace talvane::secrets {
namespace {

// Two valid keys of 64 lowercase hex characters: one repeats a single letter, the other uses every
// hex digit.
const std::string kKey(64, 'a');
const std::string kKey2 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

struct TextCase {
  const char* label;
  std::string text;
  bool valid;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }
};
// Labels become test name suffixes, so each must be unique within its suite and use only letters,
// digits and underscores.
std::string label_of(const testing::TestParamInfo<TextCase>& info) { return info.param.label; }

class Realm : public testing::TestWithParam<TextCase> {};
TEST_P(Realm, OnlyTheTwoExactNames) { EXPECT_EQ(is_realm(GetParam().text), GetParam().valid); }
// Only the exact strings main and test pass. The NUL case is built with an explicit length of 5,
// because a plain literal would stop at the NUL and equal main.
INSTANTIATE_TEST_SUITE_P(Cases, Realm,
                         testing::Values(TextCase{"main", "main", true}, TextCase{"test", "test", true},
                                         TextCase{"capital", "Main", false}, TextCase{"padded", " main", false},
                                         TextCase{"empty", "", false}, TextCase{"nul_suffix", std::string("main\0", 5), false}),
                         label_of);

class SignInKey : public testing::TestWithParam<TextCase> {};
TEST_P(SignInKey, Is64LowerCaseHexDigits) { EXPECT_EQ(is_signin_key(GetParam().text), GetParam().valid); }
// The length must be exactly 64 and every character lowercase hex, so 63, 65, an uppercase letter,
// g and a space each fail.
INSTANTIATE_TEST_SUITE_P(Cases, SignInKey,
                         testing::Values(TextCase{"all_digits", kKey2, true}, TextCase{"all_a", kKey, true},
                                         TextCase{"upper_case", std::string(64, 'A'), false},
                                         TextCase{"one_upper", "A" + std::string(63, 'a'), false},
                                         TextCase{"63", std::string(63, 'a'), false},
                                         TextCase{"65", std::string(65, 'a'), false},
                                         TextCase{"g", "g" + std::string(63, 'a'), false},
                                         TextCase{"space", " " + std::string(63, 'a'), false},
                                         TextCase{"empty", "", false}),
                         label_of);

class AccountName : public testing::TestWithParam<TextCase> {};
TEST_P(AccountName, FollowsTheNameRule) { EXPECT_EQ(is_account_name(GetParam().text), GetParam().valid); }
// The limit is 63 code points, so 63 two-byte characters (126 bytes) pass and a four-byte
// character counts once. Controls fail, including C2 80 and C2 9F at the ends of the C1 range,
// while C2 A0 just past it passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountName,
    testing::Values(TextCase{"empty", "", true}, TextCase{"plain", "Gandalf the Grey", true},
                    TextCase{"63_chars", std::string(63, 'x'), true}, TextCase{"64_chars", std::string(64, 'x'), false},
                    // Characters, not bytes: 63 two-byte letters pass, 64 do not.
                    TextCase{"63_accented", [] { std::string s; for (int i = 0; i < 63; ++i) s += "\xC3\xA9"; return s; }(), true},
                    TextCase{"64_accented", [] { std::string s; for (int i = 0; i < 64; ++i) s += "\xC3\xA9"; return s; }(), false},
                    TextCase{"astral", "\xF0\x9F\x90\x89 dragon", true}, TextCase{"tab", "Frodo\tBaggins", false},
                    TextCase{"newline", "Frodo\n", false}, TextCase{"nul", std::string("a\0b", 3), false},
                    TextCase{"del", "a\x7F", false}, TextCase{"c1_first", "a\xC2\x80", false},
                    TextCase{"c1_last", "a\xC2\x9F", false}, TextCase{"nbsp_after_c1", "a\xC2\xA0", true},
                    TextCase{"invalid_utf8", "a\xE9", false}, TextCase{"surrogate", "\xED\xA0\x80", false}),
    label_of);

// Pastes text in unescaped. name is inserted as JSON source, so callers write escapes such as \t
// themselves. used is raw JSON, so "1" yields a string and 1.5 a number.
std::string account(const std::string& name, const std::string& key = kKey, const std::string& used = "1700000000000") {
  return R"({"name":")" + name + R"(","key":")" + key + R"(","used":)" + used + "}";
}
// Builds a version-2 list of count accounts named a0, a1 and so on, all sharing kKey.
std::string list_of(int count) {
  std::string accounts;
  for (int i = 0; i < count; ++i) accounts += (i ? "," : "") + account("a" + std::to_string(i));
  return R"({"v":2,"accounts":[)" + accounts + "]}";
}
// A valid list padded (in an extra field the rule allows) to exactly `bytes` bytes.
std::string list_of_size(std::size_t bytes) {
  // The head is 28 bytes and 2 more close the string and object, so bytes must be at least 30. For
  // 1200, 1170 pad characters fill the rest.
  const std::string head = R"({"v":2,"accounts":[],"pad":")";
  return head + std::string(bytes - head.size() - 2, 'p') + "\"}";
}

class SignInKeyList : public testing::TestWithParam<TextCase> {};
TEST_P(SignInKeyList, FollowsTheListRule) { EXPECT_EQ(is_signin_key_list(GetParam().text), GetParam().valid); }
// v must be exactly the integer 2, accounts an array of at most five objects, and the whole text
// at most 1200 bytes. Unknown fields are allowed at both levels, and names are checked after
// unescaping.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignInKeyList,
    testing::Values(
        TextCase{"empty_accounts", R"({"v":2,"accounts":[]})", true}, TextCase{"one", list_of(1), true},
        TextCase{"five", list_of(5), true}, TextCase{"six", list_of(6), false},
        TextCase{"extra_fields_kept", R"({"v":2,"accounts":[{"name":"x","key":")" + kKey + R"(","used":1,"realm":"main"}],"x":{}})", true},
        TextCase{"used_fraction", R"({"v":2,"accounts":[)" + account("x", kKey, "1.5") + "]}", true},
        TextCase{"used_negative", R"({"v":2,"accounts":[)" + account("x", kKey, "-3") + "]}", true},
        TextCase{"used_string", R"({"v":2,"accounts":[)" + account("x", kKey, "\"1\"") + "]}", false},
        TextCase{"used_missing", R"({"v":2,"accounts":[{"name":"x","key":")" + kKey + R"("}]})", false},
        TextCase{"v1", R"({"v":1,"accounts":[]})", false}, TextCase{"v2_float", R"({"v":2.0,"accounts":[]})", false},
        TextCase{"v2_exponent", R"({"v":2e0,"accounts":[]})", false}, TextCase{"v_string", R"({"v":"2","accounts":[]})", false},
        TextCase{"v_missing", R"({"accounts":[]})", false}, TextCase{"accounts_missing", R"({"v":2})", false},
        TextCase{"accounts_object", R"({"v":2,"accounts":{}})", false},
        TextCase{"element_not_object", R"({"v":2,"accounts":[1]})", false},
        TextCase{"name_64", R"({"v":2,"accounts":[)" + account(std::string(64, 'n')) + "]}", false},
        TextCase{"name_63", R"({"v":2,"accounts":[)" + account(std::string(63, 'n')) + "]}", true},
        TextCase{"name_tab_escaped", R"({"v":2,"accounts":[)" + account("a\\tb") + "]}", false},
        TextCase{"name_c1_escaped", R"({"v":2,"accounts":[)" + account("a\\u0085") + "]}", false},
        TextCase{"name_not_text", R"({"v":2,"accounts":[{"name":5,"key":")" + kKey + R"(","used":1}]})", false},
        TextCase{"key_upper", R"({"v":2,"accounts":[)" + account("x", std::string(64, 'A')) + "]}", false},
        TextCase{"key_short", R"({"v":2,"accounts":[)" + account("x", std::string(63, 'a')) + "]}", false},
        TextCase{"not_json", "hello", false}, TextCase{"trailing_garbage", R"({"v":2,"accounts":[]} x)", false},
        TextCase{"array_top", "[]", false}, TextCase{"empty", "", false},
        TextCase{"exactly_1200_bytes", list_of_size(1200), true},
        TextCase{"1201_bytes", list_of_size(1201), false}),
    label_of);

struct TrimCase {
  const char* label;
  std::string in;
  std::string out;
};
class Trim : public testing::TestWithParam<TrimCase> {};
TEST_P(Trim, RemovesUnicodeWhiteSpaceAroundOnly) { EXPECT_EQ(utf8::trim(GetParam().in), GetParam().out); }
// These cases are named by a lambda because label_of takes TextCase. Only the ends are trimmed,
// including U+00A0 and U+3000.
INSTANTIATE_TEST_SUITE_P(Cases, Trim,
                         testing::Values(TrimCase{"spaces", "  Frodo  ", "Frodo"}, TrimCase{"inner_kept", " a b ", "a b"},
                                         TrimCase{"tabs_newlines", "\t\nSam\r\n", "Sam"},
                                         TrimCase{"nbsp_and_ideographic", "\xC2\xA0Pippin\xE3\x80\x80", "Pippin"},
                                         TrimCase{"blank", " \t ", ""}, TrimCase{"empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace talvane::secrets
