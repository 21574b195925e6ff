/*
 * Checks the shell's pure decisions: which links may be handed to the desktop, what the embedded
 * view may navigate to, and how the single-instance bus names derive from the application
 * identifier.
 */
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/shell_commands.h"
#include "app/single_instance.h"

namespace talvane {
namespace {

struct UrlCase {
  const char* url;
  bool openable;
  // PrintTo makes gtest show a failing case as its quoted URL instead of a raw byte dump.
  friend void PrintTo(const UrlCase& c, std::ostream* os) { *os << '"' << c.url << '"'; }
};
class Opener : public testing::TestWithParam<UrlCase> {};
TEST_P(Opener, OpensOnlyWebMailAndPhoneLinks) { EXPECT_EQ(is_openable_url(GetParam().url), GetParam().openable) << GetParam().url; }
INSTANTIATE_TEST_SUITE_P(Urls, Opener,
                         testing::Values(UrlCase{"https://talvane5.net/phorums", true}, UrlCase{"http://127.0.0.1:8043/play", true},
                                         UrlCase{"mailto:help@talvane5.net", true}, UrlCase{"tel:+4412345", true},
                                         UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                                         UrlCase{"talvane://app/index.html", false}, UrlCase{"https://", false},
                                         UrlCase{"not a url", false}, UrlCase{"", false}));

struct NavigationCase {
  const char* uri;
  bool gesture;
  NavigationRule rule;
  friend void PrintTo(const NavigationCase& c, std::ostream* os) { *os << '"' << c.uri << '"' << (c.gesture ? " clicked" : ""); }
};
class Navigation : public testing::TestWithParam<NavigationCase> {};
TEST_P(Navigation, KeepsTheViewOnOurClient) { EXPECT_EQ(navigation_rule(GetParam().uri, GetParam().gesture), GetParam().rule); }
INSTANTIATE_TEST_SUITE_P(
    Uris, Navigation,
    testing::Values(NavigationCase{"talvane://app/index.html", false, NavigationRule::Allow},
                    NavigationCase{"talvane://app/index.html?style=demo", true, NavigationRule::Allow},
                    NavigationCase{"about:blank", false, NavigationRule::Allow},
                    NavigationCase{"about:srcdoc", false, NavigationRule::Allow},
                    NavigationCase{"https://talvane5.net/phorums", true, NavigationRule::OpenOnDesktop},
                    NavigationCase{"http://127.0.0.1:8043/", true, NavigationRule::OpenOnDesktop},
                    NavigationCase{"https://talvane5.net/phorums", false, NavigationRule::Refuse},
                    NavigationCase{"talvane://other/index.html", true, NavigationRule::Refuse},
                    NavigationCase{"talvane://app.example/index.html", false, NavigationRule::Refuse},
                    NavigationCase{"data:text/html,<p>x</p>", true, NavigationRule::Refuse},
                    NavigationCase{"about:config", false, NavigationRule::Refuse},
                    NavigationCase{"file:///etc/passwd", true, NavigationRule::Refuse},
                    NavigationCase{"javascript:alert(1)", true, NavigationRule::Refuse},
                    NavigationCase{"mailto:help@talvane5.net", true, NavigationRule::OpenOnDesktop},
                    NavigationCase{"tel:+4412345", true, NavigationRule::OpenOnDesktop},
                    NavigationCase{"mailto:help@talvane5.net", false, NavigationRule::Refuse}));

// The bus name appends .SingleInstance to the identifier; the object path turns dots into slashes
// and a hyphen into an underscore, so org.my-app gives /org/my_app/SingleInstance.
TEST(SingleInstance, NamesFollowTheIdentifier) {
  EXPECT_EQ(single_instance::bus_name("com.talvane5.desktop"), "com.talvane5.desktop.SingleInstance");
  EXPECT_EQ(single_instance::object_path("com.talvane5.desktop"), "/com/talvane5/desktop/SingleInstance");
  EXPECT_EQ(single_instance::object_path("org.my-app"), "/org/my_app/SingleInstance");
}

}  // namespace
}  // namespace talvane
