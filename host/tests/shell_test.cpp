#include <gtest/gtest.h>

#include "app/shell_commands.h"
#include "app/single_instance.h"

namespace talvane {
namespace {

struct UrlCase {
  const char* url;
  bool openable;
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

TEST(SingleInstance, NamesFollowTheIdentifier) {
  EXPECT_EQ(single_instance::bus_name("com.talvane5.desktop"), "com.talvane5.desktop.SingleInstance");
  EXPECT_EQ(single_instance::object_path("com.talvane5.desktop"), "/com/talvane5/desktop/SingleInstance");
  EXPECT_EQ(single_instance::object_path("org.my-app"), "/org/my_app/SingleInstance");
}

}  // namespace
}  // namespace talvane
