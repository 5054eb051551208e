/*
 * Tests the picture decoder and cropper, then the web image manager against a local service. A
 * download reaches memory and disk before the delegate hears of it, and after memory is cleared it
 * comes back from the disk, decoded off the main thread. The disk cache keeps what was used last
 * within a limit set through Settings, and it removes the leftovers of interrupted writes.
 * Failures, cancellations and a missing delegate report or start only what the cases expect.
 * RecordingDelegate collects the callbacks in order, and the fixture's download helper starts one
 * download and runs the environment until the delegate has heard something.
 */
#include "platform/vendor/imagecache/WebImageManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Image.h"
#include "platform/vendor/imagecache/DiskCache.h"
#include "platform/vendor/imagecache/Picture.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using imagecache::DownloadError;
using imagecache::PictureError;
using imagecache::WebImageManager;
using namespace std::chrono_literals;

// Records what the image cache reported, in order.
struct RecordingDelegate : imagecache::WebImageManagerDelegate {
  // Each callback adds its name here, in order; the info callback also adds the user info dumped
  // as JSON, so one expectation can check the whole sequence.
  std::vector<std::string> calls;
  std::shared_ptr<ui::Image> image;
  std::optional<imagecache::DownloadFailure> failure;
  // Starts true and is only ever ANDed with the thread check of each plain image callback, so a
  // single call off the main thread leaves it false.
  bool onMainThread = true;

  void webImageManagerDidFinishWithImage(const std::shared_ptr<ui::Image>& i) override {
    calls.push_back("image");
    image = i;
    onMainThread = onMainThread && ns::isMainThread();
  }
  void webImageManagerDidFinishWithImageAndUserInfo(const std::shared_ptr<ui::Image>& i,
                                                    const ns::Value& info) override {
    calls.push_back("image+info:" + info.dump());
  }
  void webImageManagerDidFailWithError(const imagecache::DownloadFailure& f) override {
    calls.push_back("failure");
    failure = f;
  }
};

// value() throws when the fixture cannot be read, so the test fails instead of working on empty
// bytes.
std::string fixture(const std::string& name) { return zarn::service::Service().readFixture(name).value(); }

TEST(PictureTest, DecodesPicturesAndRefusesTheRest) {
  const std::string tall = fixture("images/tall-100x200.png");
  struct Case {
    const char* label;
    std::string bytes;
    PictureError error;
    int width, height;
  } cases[] = {
      {"PNG", tall, PictureError::None, 100, 200},
      {"JPEG", fixture("images/wide-200x100.jpg"), PictureError::None, 200, 100},
      {"text", fixture("images/not-a-picture.png"), PictureError::NotAPicture, 0, 0},
      {"empty", "", PictureError::NotAPicture, 0, 0},
      {"header above the pixel cap", fixture("images/over-cap.png"), PictureError::TooLarge, 0, 0},
      {"good header, cut-off pixels", tall.substr(0, tall.size() / 2), PictureError::NotAPicture, 0, 0},
  };
  for (const auto& c : cases) {
    auto decoded = imagecache::decodePicture(c.bytes);
    EXPECT_EQ(decoded.error, c.error) << c.label;
    // A refused decode counts as size 0, so the same expectation covers accepted and refused
    // cases.
    EXPECT_EQ(decoded.picture ? decoded.picture->width : 0, c.width) << c.label;
    EXPECT_EQ(decoded.picture ? decoded.picture->height : 0, c.height) << c.label;
  }
  imagecache::PictureSize size;
  // The header reader on its own also reports TooLarge for the over-cap fixture.
  EXPECT_EQ(imagecache::readPictureHeader(fixture("images/over-cap.png"), size), PictureError::TooLarge);
}

TEST(PictureTest, CropIsCutToThePictureAndSurvivesJpeg) {
  const auto tall = *imagecache::decodePicture(fixture("images/tall-100x200.png")).picture;
  // x 10, y 50, 80 by 80 lies wholly inside the 100 by 200 picture, so the crop keeps its full
  // size.
  const auto square = imagecache::cropPicture(tall, 10, 50, 80, 80);
  ASSERT_EQ(square.width, 80);
  ASSERT_EQ(square.height, 80);
  // The fixture is green exactly there and red around it.
  EXPECT_EQ(square.rgb.substr(0, 3), std::string("\x00\xff\x00", 3));
  EXPECT_EQ(square.rgb.substr(square.rgb.size() - 3), std::string("\x00\xff\x00", 3));

  // The rectangle spans x -5 to 15 and y 190 to 210; cut to the picture, that is x 0 to 15 (width
  // 15) and y 190 to 200 (height 10).
  const auto corner = imagecache::cropPicture(tall, -5, 190, 20, 20);
  EXPECT_EQ(corner.width, 15);
  EXPECT_EQ(corner.height, 10);
  // A crop starting at x 100 of a 100-wide picture has nothing inside it, and an empty picture
  // encodes to no bytes.
  EXPECT_EQ(imagecache::cropPicture(tall, 100, 0, 10, 10).width, 0);
  EXPECT_TRUE(imagecache::encodeJpeg(imagecache::Picture{}, 100).empty());

  // JPEG loses detail, so only the size is compared after the round trip.
  const auto roundTrip = imagecache::decodePicture(imagecache::encodeJpeg(square, 100));
  ASSERT_TRUE(roundTrip.picture);
  EXPECT_EQ(roundTrip.picture->width, 80);
  EXPECT_EQ(roundTrip.picture->height, 80);
}

class WebImageManagerTest : public zarn::test::EnvironmentTest {
protected:
  // gtest builds a new fixture for each test, so these initialisers run before every test body.
  zarn::service::Service& service = zarn::test::LocalService::start();
  WebImageManager& manager = WebImageManager::sharedManager();

  ns::URL url(const std::string& path) { return *ns::URL::parse(zarn::test::LocalService::baseUrl() + path); }

  // Downloads `target` and waits until the delegate heard back.
  std::shared_ptr<RecordingDelegate> download(const std::optional<ns::URL>& target, ns::Value userInfo = nullptr) {
    auto delegate = std::make_shared<RecordingDelegate>();
    manager.downloadWithURL(target, delegate, std::move(userInfo));
    // EXPECT_TRUE records a failure if runUntil gives up, but the delegate is returned either way.
    EXPECT_TRUE(env.runUntil([&] { return !delegate->calls.empty(); }));
    return delegate;
  }
};

TEST_F(WebImageManagerTest, DownloadIsStoredInMemoryAndOnDiskBeforeItIsReported) {
  const ns::URL picture = url("/images/tall-100x200.png");
  EXPECT_FALSE(manager.imageWithURL(picture));

  auto delegate = download(picture, {{"row", 3}});
  // The info callback comes first and carries the user info passed to download; the plain image
  // callback follows.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"image+info:{\"row\":3}", "image"}));
  EXPECT_TRUE(delegate->onMainThread);
  ASSERT_TRUE(delegate->image);
  EXPECT_EQ(delegate->image->size().width, 100);
  EXPECT_EQ(delegate->image->size().height, 200);
  EXPECT_EQ(delegate->image->scale(), 1);
  // A count of 1 means only the test still holds the delegate, so the manager dropped its
  // reference after reporting.
  EXPECT_EQ(delegate.use_count(), 1) << "the manager let go of its delegate";
  EXPECT_EQ(manager.pendingDownloadCount(), 0u);

  // The disk entry is the picture itself, named by the SHA-256 of the URL.
  const auto diskPath = ns::cachesDirectory() / "ImageCache" / ns::sha256Hex(picture.absoluteString());
  EXPECT_EQ(WebImageManager::diskPathForKey(picture.absoluteString()), diskPath);
  EXPECT_EQ(ns::readFile(diskPath), fixture("images/tall-100x200.png"));

  EXPECT_EQ(manager.imageWithURL(picture), delegate->image);
}

TEST_F(WebImageManagerTest, APictureFromTheDiskIsDecodedOffTheMainThread) {
  const ns::URL picture = url("/images/tall-100x200.png");
  download(picture);
  manager.clearMemory();
  imagecache::resetDecodeStatistics();

  // The disk still holds the picture, but this lookup answers from memory only, so after
  // clearMemory it finds nothing.
  EXPECT_FALSE(manager.imageWithURL(picture)) << "the lookup on the main thread reads memory only";
  auto delegate = download(picture);
  ASSERT_TRUE(delegate->image);
  EXPECT_EQ(delegate->image->size().height, 200);
  EXPECT_TRUE(delegate->onMainThread);
  // Still one request in all, made by the first download; the second download was served from the
  // disk.
  EXPECT_EQ(service.requestsTo("/images/tall-100x200.png").size(), 1u) << "taken from the disk";
  EXPECT_EQ(manager.imageWithURL(picture), delegate->image) << "and kept in memory again";
  const auto statistics = imagecache::decodeStatistics();
  EXPECT_EQ(statistics.decodes, 1u);
  // The statistics were reset after the first download, so this single decode is the disk read,
  // done off the main thread.
  EXPECT_EQ(statistics.decodesOnMainThread, 0u);

  // A damaged disk entry is fetched again.
  manager.clearMemory();
  // Text in place of the entry cannot be decoded, so the next download goes back to the service
  // and the good bytes replace it.
  ASSERT_TRUE(ns::writeFileAtomically(WebImageManager::diskPathForKey(picture.absoluteString()), "damaged"));
  EXPECT_TRUE(download(picture)->image);
  EXPECT_EQ(service.requestsTo("/images/tall-100x200.png").size(), 2u);
  EXPECT_EQ(ns::readFile(WebImageManager::diskPathForKey(picture.absoluteString())),
            fixture("images/tall-100x200.png"));
}

TEST_F(WebImageManagerTest, TheDiskKeepsTheEntriesUsedLastWithinItsLimit) {
  const std::string png = fixture("images/tall-100x200.png");
  for (const char* path : {"/a.png", "/b.png", "/c.png"}) {
    service.route("GET", path,
                  [png](const zarn::service::Request&) { return zarn::service::Reply::text(png, "image/png"); });
  }
  // The limit holds two and a half pictures: two entries fit, and a third forces one out.
  ns::Settings::setForTesting("imageCacheDiskLimitBytes", 2 * png.size() + png.size() / 2);
  const auto onDisk = [&](const char* path) {
    return std::filesystem::exists(WebImageManager::diskPathForKey(url(path).absoluteString()));
  };
  download(url("/a.png"));
  download(url("/b.png"));
  manager.clearMemory();
  // Reading a from the disk marks it as used after b, so b is the entry used least recently when c
  // arrives.
  download(url("/a.png"));  // read from the disk: used after b
  download(url("/c.png"));

  EXPECT_TRUE(onDisk("/a.png"));
  EXPECT_FALSE(onDisk("/b.png")) << "the entry used least recently went";
  EXPECT_TRUE(onDisk("/c.png"));
  // a's second download came from the disk, so the service saw only one request for it.
  EXPECT_EQ(service.requestsTo("/a.png").size(), 1u);
}

// What writes interrupted by a kill left is removed when the cache first looks; any other file
// in the folder counts toward the cap.
TEST_F(WebImageManagerTest, TheDiskRemovesLeftoversOfInterruptedWritesAndCountsStrays) {
  const auto folder = env.home() / "leftovers";
  const std::string kilobyte(1024, 'x');
  const std::string entry = ns::sha256Hex("http://example.test/kept.png");
  const auto leftover = folder / (entry + ".tmp-12345");
  const auto stray = folder / "notes.txt";
  ASSERT_TRUE(ns::writeFileAtomically(folder / entry, kilobyte));
  ASSERT_TRUE(ns::writeFileAtomically(leftover, std::string(10 * 1024, 'y')));
  ASSERT_TRUE(ns::writeFileAtomically(stray, kilobyte));
  // The kept entry and the stray take 2 KB of the 3 KB limit; the 10 KB leftover alone would
  // exceed it if it were counted.
  ns::Settings::setForTesting("imageCacheDiskLimitBytes", 3 * 1024);

  imagecache::DiskCache disk(folder);
  ASSERT_TRUE(disk.write("http://example.test/new.png", kilobyte));
  EXPECT_FALSE(std::filesystem::exists(leftover));
  // Had the leftover counted, writing new.png would already have pushed the kept entry out.
  EXPECT_TRUE(std::filesystem::exists(folder / entry)) << "the leftover's 10 KB were not counted";
  // Three kilobytes are held with the stray: one more entry pushes out the one used least recently.
  ASSERT_TRUE(disk.write("http://example.test/newer.png", kilobyte));
  // The stray, the kept entry and new.png fill the 3 KB; newer.png pushes out the kept entry, the
  // one used least recently, and the stray stays although it counts.
  EXPECT_FALSE(std::filesystem::exists(folder / entry));
  EXPECT_TRUE(std::filesystem::exists(stray));
  EXPECT_EQ(disk.read("http://example.test/new.png"), kilobyte);
  EXPECT_EQ(disk.read("http://example.test/newer.png"), kilobyte);
}

TEST_F(WebImageManagerTest, FailedDownloadsReportTheFailureAndStoreNothing) {
  service.route("GET", "/broken.png",
                [](const zarn::service::Request&) { return zarn::service::Reply::text("", "image/png", 500); });
  service.inject("GET", "/dropped.png", zarn::service::Fault::dropped());
  struct Case {
    const char* label;
    std::optional<ns::URL> url;
    DownloadError error;
  } cases[] = {
      {"not a picture", url("/images/not-a-picture.png"), DownloadError::NotAPicture},
      {"above the pixel cap", url("/images/over-cap.png"), DownloadError::TooLarge},
      {"missing", url("/images/none.png"), DownloadError::Status},
      {"server error", url("/broken.png"), DownloadError::Status},
      {"connection dropped", url("/dropped.png"), DownloadError::Transport},
      {"no URL", std::nullopt, DownloadError::MissingURL},
  };
  for (const auto& c : cases) {
    auto delegate = download(c.url);
    // Running until idle lets any second callback arrive, so the next expectation also catches a
    // duplicate report.
    env.runUntilIdle();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"failure"}) << c.label;
    // When no failure was recorded, Transport is compared instead; the calls expectation above
    // already requires a failure callback.
    EXPECT_EQ(delegate->failure ? delegate->failure->code : DownloadError::Transport, c.error) << c.label;
    EXPECT_EQ(delegate.use_count(), 1) << c.label;
    // The no-URL case has no key, so there is nothing to look up in memory or on disk.
    if (c.url) {
      EXPECT_FALSE(manager.imageWithURL(c.url)) << c.label;
      EXPECT_FALSE(std::filesystem::exists(WebImageManager::diskPathForKey(c.url->absoluteString()))) << c.label;
    }
  }
}

TEST_F(WebImageManagerTest, CancelledDownloadReportsNothing) {
  // The 200 ms delay keeps both downloads pending, so the cancel arrives before either reply.
  service.inject("GET", "/images/*", zarn::service::Fault::delayed(200ms));
  auto cancelled = std::make_shared<RecordingDelegate>();
  auto other = std::make_shared<RecordingDelegate>();
  manager.downloadWithURL(url("/images/tall-100x200.png"), cancelled);
  manager.downloadWithURL(url("/images/wide-200x100.jpg"), other);
  // The delegate is cancelled by raw pointer; a use count of 1 right after shows the manager let
  // go of it at once.
  manager.cancelForDelegate(cancelled.get());
  EXPECT_EQ(cancelled.use_count(), 1);

  EXPECT_TRUE(env.runUntil([&] { return !other->calls.empty(); }));
  env.runUntilIdle();
  EXPECT_TRUE(cancelled->calls.empty());
  // The other download is unaffected and still gets both of its callbacks.
  EXPECT_EQ(other->calls.size(), 2u);
}

TEST_F(WebImageManagerTest, NoDelegateStartsNothing) {
  // With a null delegate no request reaches the service, even after the loop has run until idle.
  manager.downloadWithURL(url("/images/tall-100x200.png"), nullptr);
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/images/tall-100x200.png").empty());
}

}  // namespace
