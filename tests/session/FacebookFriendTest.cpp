/*
 * Tests FacebookFriend and the shared ZMFacebookImageCache against a local service that answers
 * the Graph routes. FacebookFriendTest checks what a new friend holds, and that picture URLs are
 * built only from all-digit ids under the configured Graph base. FacebookAvatarTest drives
 * getSquareProfileImage and handleResponseAsync through one path: a pic_crop query for the id, the
 * crop cut from the downloaded picture, the square written to documents/images and put in the
 * memory cache, and a ready notification carrying the id. A file already on disk fills the cache
 * without a request, and bad replies or ids leave no file, no cache entry and no notification.
 */
#include "Classes/session/FacebookFriend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "Classes/session/ZMFacebookImageCache.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Image.h"
#include "platform/vendor/imagecache/Picture.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace zarn {
namespace {

class FacebookFriendTest : public test::EnvironmentTest {
protected:
  void SetUp() override { ns::Settings::setForTesting("facebookGraphBaseUrl", "https://graph.example"); }
};

TEST_F(FacebookFriendTest, NewFriendHasOnlyIdAndName) {
  auto person = FacebookFriend::initWithId("100001", "Ana");
  EXPECT_EQ(person->facebookId(), "100001");
  EXPECT_EQ(person->name(), "Ana");
  EXPECT_FALSE(person->invited());
  EXPECT_FALSE(person->zarnId());
  EXPECT_FALSE(person->zarnToken());
  EXPECT_FALSE(person->thumbnail());
  EXPECT_TRUE(person->playlists().empty());
  // Both picture URLs are the base, then the id, then /picture; the large one also adds type=large
  // as its query.
  EXPECT_EQ(person->headshotUrl()->absoluteString(), "https://graph.example/100001/picture");
  EXPECT_EQ(person->largeImageUrl()->absoluteString(), "https://graph.example/100001/picture?type=large");
  EXPECT_TRUE(env.logs().contains("Faceobok ID: 100001"));
}

TEST_F(FacebookFriendTest, OnlyADigitsOnlyIdMakesPictureUrls) {
  // Each id is empty or holds something other than digits: letters, path steps, a query, a leading
  // space or a percent-escaped slash. None of them yields either picture URL, and the streamed id
  // names the case that fails.
  for (const char* id : {"", "12a", "../1", "1/picture?x=", " 1", "1%2F2"}) {
    auto person = FacebookFriend::initWithId(id, "X");
    EXPECT_FALSE(person->headshotUrl()) << id;
    EXPECT_FALSE(person->largeImageUrl()) << id;
  }
  // A missing id, with a missing name, also yields no URL.
  EXPECT_FALSE(FacebookFriend::initWithId(std::nullopt, std::nullopt)->headshotUrl());
}

}  // namespace
}  // namespace zarn

namespace zarn {
namespace {

using namespace std::chrono_literals;

// The square avatar, loaded from the local service's Graph routes ("/fql" and "/images/...").
class FacebookAvatarTest : public test::EnvironmentTest {
protected:
  // Members are initialised in declaration order, so the local service is running before the
  // friend is made and the observer is added. Each test gets a new fixture, so readyPosts counts
  // only that test's notifications.
  service::Service& service = test::LocalService::start();
  std::shared_ptr<FacebookFriend> person = FacebookFriend::initWithId("100001", "Ana");
  std::atomic<int> readyPosts{0};
  std::string readyId;
  ns::ObserverToken observer = ns::NotificationCenter::defaultCenter().addObserver(
      kFacebookSquareImageReadyNotification, [this](const ns::Notification& n) {
        // The attachment is the id of the friend whose square is ready; any_cast throws if it is
        // not a std::string.
        readyId = std::any_cast<std::string>(n.attachment);
        ++readyPosts;
      });

  // The square for id 100001 is written as documents/images/<id>_square.jpg.
  std::filesystem::path avatarFile() const { return ns::documentsDirectory() / "images" / "100001_square.jpg"; }
  std::shared_ptr<ui::Image> cached() const {
    // This is the memory cache key for the same id; the lookup is null when nothing is cached.
    return ZMFacebookImageCache::sharedInstance().objectForKey("profile_square_image_100001");
  }
  // Wraps one crop in the reply shape the handler reads: an object whose data array holds one
  // element with pic_crop.
  static ns::Value reply(ns::Value crop) { return {{"data", ns::Value::array({{{"pic_crop", std::move(crop)}}})}}; }
  // Builds a pic_crop for a 100 by 200 picture, matching the tall-100x200 fixture, with each edge
  // given as a fraction of the width or height.
  ns::Value crop(const std::string& uri, double left, double right, double top, double bottom) const {
    return {{"uri", uri},     {"width", 100}, {"height", 200},   {"left", left},
            {"right", right}, {"top", top},   {"bottom", bottom}};
  }
  std::string pictureUrl() const { return test::LocalService::baseUrl() + "/images/tall-100x200.png"; }
};

TEST_F(FacebookAvatarTest, OneRequestCropsCachesAndWritesTheSquare) {
  // The first call only starts the query and returns null. The second call, made while that query
  // is in flight, also returns null and starts no query of its own, as the single /fql request
  // below shows.
  EXPECT_FALSE(person->getSquareProfileImage());
  EXPECT_FALSE(person->getSquareProfileImage());
  // Waits for the ready notification, then lets the remaining work, such as the log line, finish.
  ASSERT_TRUE(env.runUntil([&] { return readyPosts > 0; }));
  env.runUntilIdle();

  const auto queries = service.requestsTo("/fql");
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].target, "/fql?q=SELECT+pic_crop+FROM+profile+WHERE+id=100001");
  EXPECT_EQ(readyId, "100001");
  EXPECT_TRUE(env.logs().contains("image path: " + avatarFile().string()));

  // The fixture is green exactly inside the square the reply names, red around it.
  auto file = imagecache::decodePicture(ns::readFile(avatarFile()).value_or(""));
  ASSERT_TRUE(file.picture);
  EXPECT_EQ(file.picture->width, 80);
  EXPECT_EQ(file.picture->height, 80);
  // These are the four corners of the 80 by 80 square: 0 is top left, 79 top right, 80*79 = 6320
  // bottom left and 6399 bottom right. Each pixel takes three bytes, so its offset is pixel * 3. A
  // red below 40 with a green above 215 means green, which lies inside the crop.
  for (std::size_t pixel : {std::size_t{0}, std::size_t{79}, std::size_t{80 * 79}, std::size_t{80 * 80 - 1}}) {
    const auto* rgb = reinterpret_cast<const unsigned char*>(file.picture->rgb.data()) + pixel * 3;
    EXPECT_LT(rgb[0], 40) << pixel;
    EXPECT_GT(rgb[1], 215) << pixel;
  }
  ASSERT_TRUE(cached());
  EXPECT_EQ(cached()->size(), (ui::Size{80, 80}));
  // Once the square is cached, the getter returns the cached object itself, and the URL getter
  // points at the written file.
  EXPECT_EQ(person->getSquareProfileImage(), cached());
  EXPECT_EQ(person->getSquareImageUrl()->absoluteString(), "file://" + avatarFile().string());
  env.runUntilIdle();
  // Calls made after the square is ready send no further query.
  EXPECT_EQ(service.requestsTo("/fql").size(), 1u);
}

TEST_F(FacebookAvatarTest, FileFillsAnEmptyMemoryCacheWithoutARequest) {
  std::filesystem::create_directories(avatarFile().parent_path());
  // A 200 by 100 picture is stored before the first call, while the memory cache is empty.
  ASSERT_TRUE(ns::writeFileAtomically(avatarFile(), *service.readFixture("images/wide-200x100.jpg")));
  imagecache::resetDecodeStatistics();
  auto image = person->getSquareProfileImage();
  ASSERT_TRUE(image);
  // The stored file is returned as it is, without a second crop, so its size stays 200 by 100.
  EXPECT_EQ(image->size(), (ui::Size{200, 100}));
  EXPECT_EQ(cached(), image);
  EXPECT_EQ(imagecache::decodeStatistics().decodes, 0u) << "only the header is read on the main thread";
  env.runUntilIdle();
  // The file alone satisfies the call, so no query goes out even after all pending work has run.
  EXPECT_TRUE(service.requestsTo("/fql").empty());
}

// Writes of pictures killed half-way leave their temporary files: the first look at the folder in
// the next run clears them, and the pictures written whole stay.
TEST_F(FacebookAvatarTest, PictureWritesKilledHalfWayAreClearedAndWholePicturesKept) {
  const auto folder = avatarFile().parent_path();
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(ns::writeFileAtomically(avatarFile(), *service.readFixture("images/wide-200x100.jpg")));
  // One leftover belongs to this id and one to another id (100002); both must go, not only those
  // of the friend being asked.
  const auto leftOver = {folder / "100001_square.jpg.tmp-3390127", folder / "100002_square.jpg.tmp-17"};
  for (const auto& file : leftOver) std::ofstream(file) << "\xff\xd8\xff\xe0";  // a JPEG cut off

  // This single call is the first look at the folder: it clears the leftovers and still returns
  // the whole picture already stored.
  auto image = person->getSquareProfileImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (ui::Size{200, 100}));
  for (const auto& file : leftOver) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/fql").empty());
}

TEST_F(FacebookAvatarTest, ACropLargerThanAnyPictureIsRefusedBeforeTheDownload) {
  // Its sides in pixels overflow 32 bits, and its right edge lies left of its left one.
  ns::Value hostile = crop(pictureUrl(), 0.75, 0.5, 0, 1);
  hostile["width"] = 3e9;
  // The crop's numbers alone must refuse it. With width 3e9, the left edge at 0.75 is 2.25e9
  // pixels and the right edge at 0.5 is 1.5e9. The picture URL is never requested, nothing is
  // written or cached, and the reason is logged.
  person->handleResponseAsync(reply(hostile));
  EXPECT_TRUE(service.requestsTo("/images/tall-100x200.png").empty());
  EXPECT_FALSE(std::filesystem::exists(avatarFile()));
  EXPECT_FALSE(cached());
  EXPECT_TRUE(env.logs().contains("***FacebookFriend: picture not loaded for a crop larger than any picture"));
}

TEST_F(FacebookAvatarTest, IdThatIsNotDigitsSendsNothing) {
  // This id holds spaces, letters and an equals sign, so it is not all digits. It yields no URL,
  // sends no request to any route, and does not even create the images folder.
  auto stranger = FacebookFriend::initWithId("1 OR 1=1", "X");
  EXPECT_FALSE(stranger->getSquareProfileImage());
  EXPECT_FALSE(stranger->getSquareImageUrl());
  env.runUntilIdle();
  EXPECT_TRUE(service.requests().empty());
  EXPECT_FALSE(std::filesystem::exists(ns::documentsDirectory() / "images"));
}

TEST_F(FacebookAvatarTest, FailedQueryLetsTheNextCallTryAgain) {
  // The first query fails with status 500, and that failure is not kept as an answer. Once the
  // fault is cleared, the next call queries again and this time writes the square.
  service.inject("GET", "/fql", service::Fault::status(500));
  EXPECT_FALSE(person->getSquareImageUrl());
  ASSERT_TRUE(env.runUntil([&] { return env.logs().contains("Fetching FB image failed..."); }));
  service.clearFaults();
  EXPECT_FALSE(person->getSquareImageUrl());
  ASSERT_TRUE(env.runUntil([&] { return readyPosts > 0; }));
  EXPECT_EQ(service.requestsTo("/fql").size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(avatarFile()));
}

TEST_F(FacebookAvatarTest, RepliesThatNameNoUsablePictureStoreNothing) {
  // No reply below may leave a file or a cache entry, and no case may post a ready notification.
  // "empty square" has left equal to right, so it is zero pixels wide. "file uri" names a local
  // file instead of a download. The last two name a body that is not a picture and a picture above
  // the pixel cap.
  const struct {
    const char* label;
    ns::Value reply;
  } cases[] = {
      {"no data", ns::Value::object()},
      {"empty data", {{"data", ns::Value::array()}}},
      {"no pic_crop", {{"data", ns::Value::array({{{"id", 1}}})}}},
      {"no uri", reply({{"width", 100}, {"height", 200}, {"left", 0}, {"right", 1}, {"top", 0}, {"bottom", 1}})},
      {"file uri", reply(crop("file:///etc/passwd", 0, 1, 0, 1))},
      {"empty square", reply(crop(pictureUrl(), 0.5, 0.5, 0, 1))},
      {"not a picture", reply(crop(test::LocalService::baseUrl() + "/images/not-a-picture.png", 0, 1, 0, 1))},
      {"above the pixel cap", reply(crop(test::LocalService::baseUrl() + "/images/over-cap.png", 0, 1, 0, 1))},
  };
  // All cases share one friend and each runs to idle in turn, so anything one case left behind
  // would also fail the next case's checks.
  for (const auto& c : cases) {
    person->handleResponseAsync(c.reply);
    env.runUntilIdle();
    EXPECT_FALSE(std::filesystem::exists(avatarFile())) << c.label;
    EXPECT_FALSE(cached()) << c.label;
  }
  EXPECT_EQ(readyPosts, 0);
}

TEST_F(FacebookAvatarTest, FractionsOutsideZeroToOneAreHeldToThePicture) {
  // On the 100 by 200 picture, left -0.5 is held to 0 and right is 0.5, giving 50 pixels wide. Top
  // 0.5 is 100 pixels, and bottom 7 is held to 1, which is 200, giving 100 pixels high.
  person->handleResponseAsync(reply(crop(pictureUrl(), -0.5, 0.5, 0.5, 7)));
  ASSERT_TRUE(env.runUntil([&] { return readyPosts > 0; }));
  auto file = imagecache::decodePicture(ns::readFile(avatarFile()).value_or(""));
  ASSERT_TRUE(file.picture);
  EXPECT_EQ(file.picture->width, 50);
  EXPECT_EQ(file.picture->height, 100);
  // One reply posts a single notification.
  EXPECT_EQ(readyPosts, 1);
}

TEST(FacebookImageCacheTest, KeepsImagesByKeyWithItsLimits) {
  // This is a plain TEST, so it makes its own environment before using the shared cache.
  test::TestEnvironment env;
  auto& cache = ZMFacebookImageCache::sharedInstance();
  EXPECT_EQ(cache.countLimit(), 524288u);
  EXPECT_EQ(cache.totalCostLimit(), 524288u);
  auto first = ui::Image::imageWithSize({1, 1});
  auto second = ui::Image::imageWithSize({2, 2});
  cache.setObject(first, "a");
  EXPECT_EQ(cache.objectForKey("a"), first);
  // Setting a second image under the same key replaces the first, and an unknown key yields null.
  cache.setObject(second, "a");
  EXPECT_EQ(cache.objectForKey("a"), second);
  EXPECT_FALSE(cache.objectForKey("b"));
}

}  // namespace
}  // namespace zarn
