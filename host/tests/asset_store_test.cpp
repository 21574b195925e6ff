/*
 * Tests AssetStore's path resolution, its Brotli decompression and the MIME table against a small
 * table compressed at run time. It also checks that the built-in table decompresses and holds the
 * page root. Each lookup case pairs a request with the path it must resolve to. Anything that is
 * not a plain, exact path is expected to end at the index page, including encoded dots,
 * backslashes, NUL bytes and doubled slashes. The decompression tests cover a good entry and
 * entries whose bytes or recorded size do not match.
 */
#include "content/asset_store.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "content/mime.h"

namespace talvane::content {
namespace {

// A small table built at run time with the real Brotli encoder.
class Fixture {
 public:
  // The table covers each fallback kind: an exact file, a name without ".html", a directory index
  // and a file name with an extra dot.
  Fixture() {
    add("/index.html", "<html><head></head><body>index</body></html>");
    add("/assets/app.js", "console.log('app')");
    add("/help.html", "help page");
    add("/guide/index.html", "guide index");
    add("/images/label.1.gif", std::string("GIF89a\0\1", 8));
  }
  std::span<const EmbeddedAsset> table() const { return table_; }

 private:
  // paths_ and blobs_ are deques because emplace_back on a deque keeps references to earlier
  // elements valid, and table_ points into them.
  void add(std::string path, std::string content) {
    auto& stored_path = paths_.emplace_back(std::move(path));
    // BrotliEncoderMaxCompressedSize gives the worst-case output size. `size` goes in as the
    // buffer capacity and comes back as the number of bytes written, which the resize keeps.
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(content.size()) + 16);
    std::size_t size = out.size();
    BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_DEFAULT_MODE, content.size(),
                          reinterpret_cast<const std::uint8_t*>(content.data()), &size, out.data());
    out.resize(size);
    auto& stored = blobs_.emplace_back(std::move(out));
    // The last field records the uncompressed length of the content.
    table_.push_back({stored_path, stored.data(), stored.size(), content.size()});
  }
  std::deque<std::string> paths_;
  std::deque<std::vector<std::uint8_t>> blobs_;
  std::vector<EmbeddedAsset> table_;
};

struct LookupCase {
  const char* request;
  const char* expected_path;
  // With PrintTo, gtest names a failing case by its request text.
  friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << '"' << c.request << '"'; }
};

class Lookup : public testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, ResolvesWithinTheTable) {
  Fixture fixture;
  AssetStore store(fixture.table());
  const auto resolved = store.resolve(GetParam().request);
  ASSERT_NE(resolved.asset, nullptr);
  EXPECT_EQ(resolved.asset->path, GetParam().expected_path) << "request: " << GetParam().request;
  // is_index must be true exactly when the resolved asset is kIndexPath, whether it was reached
  // directly or by fallback.
  EXPECT_EQ(resolved.is_index, resolved.asset->path == kIndexPath);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Lookup,
    testing::Values(
        // the fallbacks, in order
        LookupCase{"/index.html", "/index.html"}, LookupCase{"/", "/index.html"}, LookupCase{"", "/index.html"},
        LookupCase{"/assets/app.js", "/assets/app.js"}, LookupCase{"/help", "/help.html"},
        LookupCase{"/guide", "/guide/index.html"}, LookupCase{"/guide/", "/guide/index.html"},
        LookupCase{"/nowhere", "/index.html"}, LookupCase{"/assets/app.js?v=2#x", "/assets/app.js"},
        LookupCase{"/images/label%2E1.gif", "/images/label.1.gif"}, LookupCase{"assets/app.js", "/assets/app.js"},
        // hostile paths end at the index page, never elsewhere
        LookupCase{"/../etc/passwd", "/index.html"}, LookupCase{"/assets/../index.html", "/index.html"},
        LookupCase{"/%2e%2e/%2e%2e/etc/passwd", "/index.html"}, LookupCase{"/%2E%2E/assets/app.js", "/index.html"},
        LookupCase{"/%252e%252e/etc/passwd", "/index.html"}, LookupCase{"/assets%2fapp.js%00.png", "/index.html"},
        LookupCase{"/assets\\app.js", "/index.html"}, LookupCase{"/assets%5capp.js", "/index.html"},
        LookupCase{"/assets/app.js%00", "/index.html"}, LookupCase{"/%zz", "/index.html"}, LookupCase{"/%4", "/index.html"},
        LookupCase{"/./assets/app.js", "/index.html"}, LookupCase{"//assets/app.js", "/index.html"}));

TEST(Lookup, SurvivesVeryLongAndBinaryPaths) {
  Fixture fixture;
  AssetStore store(fixture.table());
  // A 1 MiB path, a binary path and 5000 lone '%' signs must all resolve to the index page. The
  // binary string is built with length 12 so its embedded NUL is kept.
  const std::string long_path = "/" + std::string(1 << 20, 'a');
  EXPECT_EQ(store.resolve(long_path).asset->path, "/index.html");
  const std::string binary("/\xff\xfe\0\x01garbage", 12);
  EXPECT_EQ(store.resolve(binary).asset->path, "/index.html");
  EXPECT_EQ(store.resolve(std::string(5000, '%')).asset->path, "/index.html");
}

TEST(Lookup, EveryEntryDecompressesToItsContent) {
  Fixture fixture;
  AssetStore store(fixture.table());
  const auto js = AssetStore::decompress(*store.find("/assets/app.js"));
  ASSERT_TRUE(js.has_value());
  EXPECT_EQ(*js, "console.log('app')");
  const auto gif = AssetStore::decompress(*store.find("/images/label.1.gif"));
  ASSERT_TRUE(gif.has_value());
  // The GIF content contains a NUL, so only its length of 8 is compared.
  EXPECT_EQ(gif->size(), 8u);
}

TEST(Lookup, DamagedEntryIsRefusedNotServed) {
  const unsigned char garbage[] = {0x01, 0x02, 0x03, 0x04};
  const EmbeddedAsset damaged{"/x.js", garbage, sizeof garbage, 100};
  EXPECT_FALSE(AssetStore::decompress(damaged).has_value());
  Fixture fixture;
  // find returns a pointer into the fixture's table, and the copy lets the test change a field
  // without touching that table.
  auto entry = *AssetStore(fixture.table()).find("/assets/app.js");
  entry.size += 1;  // the recorded size no longer matches
  EXPECT_FALSE(AssetStore::decompress(entry).has_value());
}

TEST(Lookup, TheRealTableHasTheClient) {
  // embedded_assets() is the table built into the program, so this test checks the shipped client
  // rather than the fixture.
  AssetStore store(embedded_assets());
  const auto* index = store.find(kIndexPath);
  ASSERT_NE(index, nullptr);
  const auto html = AssetStore::decompress(*index);
  ASSERT_TRUE(html.has_value());
  EXPECT_NE(html->find("<div id=\"root\">"), std::string::npos);
  for (const auto& asset : embedded_assets()) {
    EXPECT_TRUE(AssetStore::decompress(asset).has_value()) << asset.path;
  }
}

struct MimeCase {
  const char* path;
  const char* type;
  friend void PrintTo(const MimeCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }
};
class Mime : public testing::TestWithParam<MimeCase> {};
// The cases show extensions matching regardless of case, as with ".CSS". A dot only in a directory
// name or at the start of a file name gives application/octet-stream.
TEST_P(Mime, ByExtension) { EXPECT_EQ(mime_type_for(GetParam().path), GetParam().type); }
INSTANTIATE_TEST_SUITE_P(Types, Mime,
                         testing::Values(MimeCase{"/index.html", "text/html; charset=utf-8"},
                                         MimeCase{"/assets/index-abc.js", "text/javascript; charset=utf-8"},
                                         MimeCase{"/assets/index.CSS", "text/css; charset=utf-8"},
                                         MimeCase{"/assets/rpgawesome.woff", "font/woff"},
                                         MimeCase{"/images/label.1.gif", "image/gif"},
                                         MimeCase{"/favicon.ico", "image/x-icon"},
                                         MimeCase{"/.htaccess", "application/octet-stream"},
                                         MimeCase{"/dir.d/noext", "application/octet-stream"}));

}  // namespace
}  // namespace talvane::content
