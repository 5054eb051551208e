// Input an attacker or a broken server could send, over the paths it really takes: a reply over
// HTTP, a file on disk, a value handed to the URL builder. Each case ends in a clear error or the
// safe form, with the process alive.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLLoader.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Keychain.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::service::Reply;
using zarn::service::Request;

// Writes depth openers followed by depth closers; with the defaults, nested(3) gives "[[[]]]".
std::string nested(std::size_t depth, std::string_view open = "[", std::string_view close = "]") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

class HostileInputTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  // The transport must succeed and the raw body is returned unread, so the tests judge parsing
  // apart from delivery.
  std::string fetch(const std::string& path) {
    ns::URLRequest request;
    request.url = service.baseUrl() + path;
    request.timeout = 10;
    const ns::URLResponse response = ns::URLLoader::send(request);
    EXPECT_FALSE(response.error) << response.error.detail;
    return response.body;
  }
};

TEST_F(HostileInputTest, RepliesTheReadersCannotHoldAreErrors) {
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"number above a double", R"({"success": true, "result": {"viewcount": 1e400}})"},
      {"number below a double", R"([-1e999])"},
      {"arrays 100000 deep", nested(100000)},
      {"objects 100000 deep", nested(100000, R"({"a":)", "}")},
      {"one level past the limit", nested(ns::kMaximumNestingDepth + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The route is replaced on each pass so the same path serves the current case; c is captured
    // by reference and lives for the whole pass.
    service.replaceRoute("GET", "/v1/hostile.json",
                         [&](const Request&) { return Reply::text(c.body, "application/json"); });
    const std::string body = fetch("/v1/hostile.json");
    // The body arrives byte for byte, so any refusal below comes from the readers.
    ASSERT_EQ(body, c.body);
    // Both the strict and the lenient reader must refuse, each giving a message and a null value.
    for (const ns::JSONResult& result : {ns::readJSON(body), ns::readJSONLenient(body)}) {
      EXPECT_FALSE(result.ok());
      EXPECT_FALSE(result.error.empty());
      EXPECT_TRUE(result.value.is_null());
    }
  }

  // At the limit a document still reads, brackets inside strings do not count, and the lenient
  // reader counts what is left once comments are gone.
  EXPECT_TRUE(ns::readJSON(nested(ns::kMaximumNestingDepth)));
  // The 1000 brackets sit inside a string value, so they add nothing to the depth count.
  EXPECT_TRUE(ns::readJSON(R"({"text": ")" + std::string(1000, '[') + R"("})"));
  // The lenient reader drops the comment line, which leaves [1] at depth 1.
  EXPECT_TRUE(ns::readJSONLenient("// " + std::string(1000, '{') + "\n[1]"));
  EXPECT_EQ(ns::readJSON(nested(ns::kMaximumNestingDepth + 1)).error, "nested deeper than 256 levels");
}

TEST_F(HostileInputTest, TheServiceSurvivesBodiesItCannotRead) {
  // Answers with whether the service could parse the posted body, so an unreadable body still gets
  // a 200 reply.
  service.route("POST", "/v1/echo.json", [](const Request& r) {
    return Reply::json({{"readable", !r.jsonBody().is_null()}});
  });
  for (const std::string& body : {std::string(R"({"n": 1e400})"), nested(100000), std::string(R"({"n": 1})")}) {
    ns::URLRequest request;
    request.method = "POST";
    request.url = service.baseUrl() + "/v1/echo.json";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = body;
    request.timeout = 10;
    const ns::URLResponse response = ns::URLLoader::send(request);
    ASSERT_EQ(response.statusCode, 200) << response.body;
    // The expected flag is true only for the third body, the one that can be read.
    EXPECT_EQ(ns::readJSON(response.body).value["readable"], body == R"({"n": 1})") << body.substr(0, 20);
  }
}

TEST_F(HostileInputTest, AKeychainFileTheReaderCannotHoldIsSetAside) {
  const std::filesystem::path file = env.home() / "Library" / "keychain.json";
  for (const std::string& text :
       {std::string(R"({"version": 1e400, "items": []})"), R"({"items": )" + nested(100000) + "}"}) {
    SCOPED_TRACE(text.substr(0, 30));
    // Overwrites the keychain file with a damaged text before each keychain call.
    ASSERT_TRUE(ns::writeFileAtomically(file, text, true));
    // Starting from Success shows that the lookup really sets ItemNotFound.
    sys::KeychainStatus status = sys::KeychainStatus::Success;
    EXPECT_FALSE(sys::Keychain::genericPassword("com.zarn.app", "listener", &status));
    EXPECT_EQ(status, sys::KeychainStatus::ItemNotFound);
    // A write still succeeds over the damaged file, and reading back returns the new value.
    EXPECT_EQ(sys::Keychain::setGenericPassword("com.zarn.app", "listener", "fresh"), sys::KeychainStatus::Success);
    EXPECT_EQ(sys::Keychain::genericPassword("com.zarn.app", "listener"), "fresh");
    // Removed so the next case starts from only its own text.
    std::filesystem::remove(file);
  }
}

// Dates no date can hold, and text holding a NUL byte (a zeroed disk block), which XML cannot
// carry: each reads as absent, and the rest of the file stays readable and writable.
TEST_F(HostileInputTest, DamagedStoredValuesReadAsAbsentAndTheFileStaysWritable) {
  const std::filesystem::path file = env.home() / "damaged.plist";
  // Builds the dictionary form a stored date takes, with the seconds as an integer under $date.
  const auto date = [](std::string_view seconds) {
    return "<dict><key>$date</key><integer>" + std::string(seconds) + "</integer></dict>";
  };
  // A one-byte string holding NUL, placed inside string values below.
  const std::string nul(1, '\0');
  ASSERT_TRUE(ns::writeFileAtomically(file, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>far</key>)" + date("99999999999") + R"(
<key>farPast</key>)" + date("-9223372036854775808") +
                                                R"(
<key>list</key><array>)" + date("18000000000") + date("1767268800") +
                                                "<string>x" + nul + R"(</string></array>
<key>zeroed</key><string>4)" + nul + nul + R"(.2</string>
<key>kept</key><string>value</string>
</dict></plist>)"));

  ns::UserDefaults defaults(file);
  EXPECT_FALSE(defaults.dateForKey("far"));
  EXPECT_FALSE(defaults.dateForKey("farPast"));
  EXPECT_FALSE(defaults.hasKey("zeroed"));
  // Only one entry of the array survives; the other date and the string holding a NUL are dropped,
  // not the whole array.
  EXPECT_EQ(defaults.arrayForKey("list"),
            ns::Value::array({ns::dateValue(ns::WallTime(std::chrono::seconds(1767268800)))}));
  EXPECT_EQ(defaults.stringForKey("kept"), "value");

  // A key set after the damaged values were read must still save, and a fresh reader must see it
  // along with kept.
  defaults.setBool(true, "later");
  EXPECT_TRUE(defaults.synchronize());
  ns::UserDefaults reread(file);
  EXPECT_TRUE(reread.boolForKey("later"));
  EXPECT_EQ(reread.stringForKey("kept"), "value");
}

TEST_F(HostileInputTest, DatesOutsideWhatTheTypesHoldAreRefusedOrClamped) {
  const auto wire = ns::DateFormatter::fixedFormat("yyyy-MM-dd");
  // The fixed-format parser refuses years 9999 and 1600 but accepts 2200.
  EXPECT_FALSE(wire.dateFromString("9999-12-31"));
  EXPECT_FALSE(wire.dateFromString("1600-01-01"));
  EXPECT_TRUE(wire.dateFromString("2200-01-01"));

  // A $date that is a huge double or the largest unsigned 64-bit value reads as no date.
  EXPECT_FALSE(ns::dateFromValue(ns::Value{{"$date", 1e300}}));
  EXPECT_FALSE(ns::dateFromValue(ns::Value{{"$date", 18446744073709551615ULL}}));

  // Seconds outside what Duration can hold clamp to its limits, NaN becomes zero, and 1.5 becomes
  // 1500 ms.
  EXPECT_EQ(ns::seconds(1e300), ns::Duration::max());
  EXPECT_EQ(ns::seconds(-1e300), ns::Duration::min());
  EXPECT_EQ(ns::seconds(std::nan("")), ns::Duration::zero());
  EXPECT_EQ(ns::seconds(1.5), std::chrono::milliseconds(1500));
}

TEST_F(HostileInputTest, ADotSegmentStaysOneLiteralSegment) {
  service.route("GET", "/v1/video/:id/info.json", [](const Request& r) {
    return Reply::json({{"id", r.params.at("id")}});
  });
  // A resolved "..", as in /v1/video/../info.json, would land on this route; it must receive
  // nothing.
  service.route("GET", "/v1/info.json", [](const Request&) { return Reply::json({{"id", "another endpoint"}}); });
  for (const std::string id : {".", "..", "...", "%2E%2E"}) {
    SCOPED_TRACE(id);
    // segment() must encode the id so the service gets it back as one literal path segment.
    const std::string url = ns::UrlBuilder(service.baseUrl()).path("/v1/video").segment(id).path("/info.json").string();
    ns::URLRequest request;
    request.url = url;
    request.timeout = 10;
    const ns::URLResponse response = ns::URLLoader::send(request);
    // The route echoes the id param, which must equal the raw id, including the literal text
    // "%2E%2E".
    EXPECT_EQ(ns::readJSON(response.body).value["id"], id);
  }
  EXPECT_TRUE(service.requestsTo("/v1/info.json").empty());
  // ".." comes out as %2E%2E, so no URL resolution can treat it as a step to the parent.
  EXPECT_EQ(ns::UrlBuilder("http://h/a").segment("..").string(), "http://h/a/%2E%2E");
}

}  // namespace
