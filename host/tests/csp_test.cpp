/*
 * Tests the content security policy text, the nonce generator and the injection of the click
 * handler, with its nonce, into the index page. directives splits a policy at ';' into name and
 * value pairs so that each directive can be checked on its own.
 */
#include "content/csp.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "content/scheme.h"

namespace talvane::content {
namespace {

std::map<std::string, std::string> directives(const std::string& policy) {
  std::map<std::string, std::string> out;
  std::stringstream in(policy);
  std::string part;
  while (std::getline(in, part, ';')) {
    const auto start = part.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    part = part.substr(start);
    const auto space = part.find(' ');
    // A directive with no value maps to an empty string, and a repeated name keeps its last value.
    out[part.substr(0, space)] = space == std::string::npos ? "" : part.substr(space + 1);
  }
  return out;
}

TEST(Policy, CarriesEveryDirectiveWithHashesAndNonce) {
  const std::string_view hashes[] = {"'sha256-AAA='", "'sha256-BBB='"};
  auto policy = directives(content_security_policy(hashes, "N0nce"));
  EXPECT_EQ(policy["default-src"], "'self'");
  // The hashes keep their given order, and the nonce comes last with the 'nonce-' prefix.
  EXPECT_EQ(policy["script-src"], "'self' 'sha256-AAA=' 'sha256-BBB=' 'nonce-N0nce'");
  EXPECT_EQ(policy["style-src"], "'self' 'unsafe-inline'");
  EXPECT_EQ(policy["font-src"], "'self' data:");
  // img-src and connect-src are checked with find, so other sources may follow these.
  EXPECT_NE(policy["img-src"].find("'self' data: https:"), std::string::npos);
  EXPECT_NE(policy["connect-src"].find("'self' ipc: http://ipc.localhost"), std::string::npos);
  // A style nonce would silently disable 'unsafe-inline' and with it the run-time styles.
  EXPECT_EQ(policy["style-src"].find("nonce"), std::string::npos);
}

TEST(Policy, NoncesAreFreshAndUnguessable) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto nonce = make_nonce();
    // Each nonce has 24 characters, and 200 draws must all differ.
    EXPECT_EQ(nonce.size(), 24u);
    EXPECT_TRUE(seen.insert(nonce).second);
  }
}

TEST(IndexInjection, PutsTheClickHandlerFirstInHeadWithTheNonce) {
  const auto html = inject_into_index("<!doctype html><HTML><Head lang=x><title>t</title></head></HTML>", "abc");
  const auto at = html.find("<script nonce=\"abc\">");
  ASSERT_NE(at, std::string::npos);
  // The head tag is matched regardless of case and attributes, so the script lands right after
  // "<Head lang=x>".
  EXPECT_EQ(html.substr(0, at), "<!doctype html><HTML><Head lang=x>");
  EXPECT_NE(html.find(click_handler_script()), std::string::npos);
  // No <head> at all: the script still runs first.
  EXPECT_EQ(inject_into_index("<p>x</p>", "n").rfind("<script nonce=\"n\">", 0), 0u);
}

}  // namespace
}  // namespace talvane::content
