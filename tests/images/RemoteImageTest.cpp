/*
 * Tests the helpers that put a web picture into an image view or a button. setImageWithURL shows a
 * placeholder and a tagged activity indicator while downloading, then swaps in the picture and
 * removes the indicator. The fade that follows depends on the target kind, the device and whether
 * the picture was cached. imageFromWeb hands a picture, or null on failure, to a callback. The
 * fixture starts a local service whose requests can be counted and delayed. env.runUntil drives
 * the event loop until a condition holds, and the shared WebImageManager caches downloads, so
 * tests that need a real download use a URL of their own.
 */
#include "Classes/interface/RemoteImage.h"

#include <gtest/gtest.h>

#include "Classes/interface/ImageExtras.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/vendor/imagecache/WebImageManager.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace zarn {
namespace {

using imagecache::WebImageManager;
using namespace std::chrono_literals;

class RemoteImageTest : public test::EnvironmentTest {
protected:
  // Every fixture instance starts the local service, so each test can count and delay requests to
  // it.
  service::Service& service = test::LocalService::start();
  std::shared_ptr<ui::Image> placeholder = ui::Image::imageWithSize({50, 50}, 1, "placeholder.png");
  std::shared_ptr<ui::ImageView> view = ui::ImageView::create({0, 0, 100, 60});

  // The parse result is dereferenced unchecked, so every path passed in must form a valid URL with
  // the base.
  ns::URL url(const std::string& path) { return *ns::URL::parse(test::LocalService::baseUrl() + path); }
  // The indicator is found by its tag. The result is null when there is none, which is what
  // EXPECT_FALSE checks for.
  std::shared_ptr<ui::ActivityIndicatorView> indicatorOf(ui::View& v) {
    return std::dynamic_pointer_cast<ui::ActivityIndicatorView>(v.viewWithTag(kRemoteImageActivityIndicatorTag));
  }
  // Counts only direct subviews with the indicator tag. A second load that added a second
  // indicator, instead of reusing one, would show up here.
  int indicatorCount(const ui::View& v) {
    return static_cast<int>(std::count_if(v.subviews().begin(), v.subviews().end(),
                                          [](const auto& s) { return s->tag() == kRemoteImageActivityIndicatorTag; }));
  }
  // Puts the picture into the image cache.
  std::shared_ptr<ui::Image> cache(const ns::URL& picture) {
    // Filled in by the callback. If the wait times out, the failed EXPECT is recorded and null is
    // returned.
    std::shared_ptr<ui::Image> image;
    imageFromWeb(picture, [&](std::shared_ptr<ui::Image> i) { image = std::move(i); });
    EXPECT_TRUE(env.runUntil([&] { return image != nullptr; }));
    return image;
  }
  void waitForDownloads() {
    EXPECT_TRUE(env.runUntil([] { return WebImageManager::sharedManager().pendingDownloadCount() == 0; }));
  }
  // Tests compare these sequences exactly, so the order is the one ui::runningAnimations gives.
  static std::vector<double> fadeDurations() {
    std::vector<double> durations;
    for (const auto& animation : ui::runningAnimations()) durations.push_back(animation.duration);
    return durations;
  }
};

TEST_F(RemoteImageTest, CachedPictureWithoutFadeShowsAtOnceAlone) {
  const ns::URL picture = url("/images/tall-100x200.png");
  auto cached = cache(picture);
  env.fastForwardBy(1s);

  // The picture is cached and the fade duration is explicitly 0. The image is therefore set at
  // once, at full alpha, with no indicator and no animation.
  setImageWithURL(view, picture, placeholder, true, 0);
  EXPECT_EQ(view->image(), cached);
  EXPECT_EQ(view->alpha(), 1);
  EXPECT_FALSE(indicatorOf(*view));
  EXPECT_TRUE(fadeDurations().empty());
  // There is still only the one request made by cache(), so setImageWithURL took the picture from
  // the cache.
  EXPECT_EQ(service.requestsTo("/images/tall-100x200.png").size(), 1u);

  // The shorter forms fade a cached picture over 0.6 s; a button always over 0.4 s.
  setImageWithURL(view, picture);
  auto button = ui::Button::create({0, 0, 40, 40});
  setImageWithURL(button, picture, placeholder, true);
  EXPECT_EQ(button->imageForState(ui::ControlStateNormal), cached);
  // The view's fade comes first and the button's second, matching the order of the two calls
  // above.
  EXPECT_EQ(fadeDurations(), (std::vector<double>{0.6, 0.4}));
}

TEST_F(RemoteImageTest, DownloadShowsPlaceholderAndIndicatorThenFadesInWhereTheDeviceAllows) {
  struct Case {
    const char* label;
    ui::DeviceProfile device;
    std::vector<double> fades;
  } cases[] = {
      {"phone at scale 2", ui::DeviceProfile::phone320x480at2(), {0.6}},
      {"phone at scale 1", ui::DeviceProfile::phone320x480at1(), {}},
      {"tablet at scale 1", ui::DeviceProfile::pad768x1024at1(), {0.6}},
  };
  // A counter gives each device its own query string, so each case downloads afresh.
  int device = 0;
  for (const auto& c : cases) {
    ui::useDeviceProfile(c.device);
    // A URL of its own per device, so that nothing comes from the cache.
    const ns::URL picture = url("/images/tall-100x200.png?device=" + std::to_string(++device));
    auto target = ui::ImageView::create({0, 0, 100, 60});
    setImageWithURL(target, picture, placeholder, true);

    EXPECT_EQ(target->image(), placeholder) << c.label;
    auto indicator = indicatorOf(*target);
    ASSERT_TRUE(indicator) << c.label;
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_TRUE(indicator->hidesWhenStopped());
    EXPECT_EQ(indicator->activityIndicatorViewStyle(), ui::ActivityIndicatorStyle::White);
    // The indicator is centred in its target: (100 - 20) / 2 = 40 and (60 - 20) / 2 = 20. The 40 x
    // 40 button below gives (10, 10).
    EXPECT_EQ(indicator->frame(), ui::Rect(40, 20, 20, 20));

    ASSERT_TRUE(env.runUntil([&] { return target->image() != placeholder; })) << c.label;
    EXPECT_EQ(target->image()->size(), (ui::Size{100, 200})) << c.label;
    EXPECT_FALSE(indicatorOf(*target)) << c.label;
    EXPECT_FALSE(indicator->isAnimating());
    EXPECT_EQ(target->alpha(), 1);
    // The phone at scale 1 shows the picture with no fade. The other two fade over 0.6 s.
    EXPECT_EQ(fadeDurations(), c.fades) << c.label;
    // Lets this case's fade finish, so the next case's fadeDurations sees only its own animation.
    env.fastForwardBy(1s);
  }
}

TEST_F(RemoteImageTest, ButtonTakesTheDownloadAsItsNormalImageWithAShorterFade) {
  auto button = ui::Button::create({0, 0, 40, 40});
  setImageWithURL(button, url("/images/wide-200x100.jpg"), placeholder, true);
  EXPECT_EQ(button->imageForState(ui::ControlStateNormal), placeholder);
  ASSERT_TRUE(indicatorOf(*button));
  EXPECT_EQ(indicatorOf(*button)->frame(), ui::Rect(10, 10, 20, 20));

  ASSERT_TRUE(env.runUntil([&] { return button->imageForState(ui::ControlStateNormal) != placeholder; }));
  EXPECT_EQ(button->imageForState(ui::ControlStateNormal)->size(), (ui::Size{200, 100}));
  EXPECT_FALSE(indicatorOf(*button));
  EXPECT_EQ(fadeDurations(), std::vector<double>{0.4});
}

TEST_F(RemoteImageTest, SecondLoadDropsTheFirst) {
  // The delay applies to one request only, so the first load is held for 300 ms and the second
  // load's request answers at once.
  service::Fault slowFirst = service::Fault::delayed(300ms);
  slowFirst.times = 1;
  service.inject("GET", "/images/*", slowFirst);
  setImageWithURL(view, url("/images/tall-100x200.png"), placeholder, true);
  setImageWithURL(view, url("/images/wide-200x100.jpg"), placeholder, true);
  // The second load reuses the existing indicator rather than adding one.
  EXPECT_EQ(indicatorCount(*view), 1);

  ASSERT_TRUE(env.runUntil([&] { return view->image() != placeholder; }));
  // runUntilIdle also lets the delayed first download end. Its picture must not replace the second
  // one, as the 200 x 100 size check shows, and it must not add a fade.
  env.runUntilIdle();
  EXPECT_EQ(view->image()->size(), (ui::Size{200, 100}));
  EXPECT_EQ(indicatorCount(*view), 0);
  EXPECT_EQ(fadeDurations().size(), 1u);
}

TEST_F(RemoteImageTest, FailedDownloadKeepsPlaceholderAndIndicatorAndFetchGetsNothingOnce) {
  // One file fails to decode and one is over the size cap. Both leave the placeholder and a
  // spinning indicator, and neither writes to the disk cache.
  for (const char* path : {"/images/not-a-picture.png", "/images/over-cap.png"}) {
    setImageWithURL(view, url(path), placeholder, true);
    waitForDownloads();
    EXPECT_EQ(view->image(), placeholder) << path;
    ASSERT_TRUE(indicatorOf(*view)) << path;
    EXPECT_TRUE(indicatorOf(*view)->isAnimating()) << path;
    EXPECT_FALSE(std::filesystem::exists(WebImageManager::diskPathForKey(url(path).absoluteString()))) << path;

    std::vector<std::shared_ptr<ui::Image>> results;
    imageFromWeb(url(path), [&](std::shared_ptr<ui::Image> image) { results.push_back(std::move(image)); });
    waitForDownloads();
    env.runUntilIdle();
    // The callback runs exactly once, with null, for a URL that failed.
    EXPECT_EQ(results, std::vector<std::shared_ptr<ui::Image>>{nullptr}) << path;
  }
  // Cancelling is what finally removes the indicator left by the failures.
  cancelCurrentImageLoad(view);
  EXPECT_FALSE(indicatorOf(*view));
}

TEST_F(RemoteImageTest, WithoutUrlOnlyThePlaceholderChanges) {
  auto shown = ui::Image::imageWithSize({10, 10});
  view->setImage(shown);
  // With no URL and no placeholder, the view keeps its image. With a placeholder, only the image
  // changes. No indicator appears and no download starts.
  setImageWithURL(view, std::nullopt);
  EXPECT_EQ(view->image(), shown);
  setImageWithURL(view, std::nullopt, placeholder, true);
  EXPECT_EQ(view->image(), placeholder);
  EXPECT_FALSE(indicatorOf(*view));
  EXPECT_EQ(WebImageManager::sharedManager().pendingDownloadCount(), 0u);
}

TEST_F(RemoteImageTest, CompletionWithTheImageOnShowOnlyRemovesTheIndicator) {
  setImageWithURL(view, url("/images/tall-100x200.png"), placeholder, true);
  // Finishing with the image already on show only removes the indicator and starts no fade.
  remoteImageDidFinish(view, placeholder);
  EXPECT_FALSE(indicatorOf(*view));
  EXPECT_EQ(view->image(), placeholder);
  EXPECT_TRUE(fadeDurations().empty());
}

TEST_F(RemoteImageTest, ViewGoneBeforeTheDownloadEndsIsLeftAlone) {
  std::weak_ptr<ui::ImageView> weakView = view;
  setImageWithURL(view, url("/images/tall-100x200.png"), placeholder, true);
  // The test held the only strong reference, so expiry proves the download keeps the view only
  // weakly. The download still completes into the cache.
  view.reset();
  EXPECT_TRUE(weakView.expired()) << "the download holds the view only weakly";
  waitForDownloads();
  EXPECT_TRUE(WebImageManager::sharedManager().imageWithURL(url("/images/tall-100x200.png")));
}

TEST_F(RemoteImageTest, FetchHandsACachedPictureOverAtOnce) {
  const ns::URL picture = url("/images/wide-200x100.jpg");
  auto downloaded = cache(picture);
  EXPECT_EQ(downloaded->size(), (ui::Size{200, 100}));
  std::shared_ptr<ui::Image> atOnce;
  imageFromWeb(picture, [&](std::shared_ptr<ui::Image> image) { atOnce = std::move(image); });
  // atOnce is already set when imageFromWeb returns, with no event loop run, so a cached picture
  // is handed over synchronously.
  EXPECT_EQ(atOnce, downloaded);
  imageFromWeb(picture, nullptr);  // no block is allowed
}

TEST(ScaleAndCropTest, FillsTheSizeAndCentresTheOverflow) {
  test::TestEnvironment env;
  struct Case {
    ui::Size image, target;
    ui::Rect drawn;
  } cases[] = {
      {{200, 100}, {100, 100}, {-50, 0, 200, 100}}, {{100, 200}, {100, 100}, {0, -50, 100, 200}},
      {{50, 25}, {100, 100}, {-50, 0, 200, 100}},   {{100, 100}, {100, 100}, {0, 0, 100, 100}},
      {{50, 50}, {100, 100}, {0, 0, 100, 100}},
  };
  for (const auto& c : cases) {
    auto scaled = imageByScalingAndCroppingForSize(ui::Image::imageWithSize(c.image, 2), c.target);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->size(), c.target);
    EXPECT_EQ(scaled->scale(), 1);
    EXPECT_EQ(scaled->drawingRect(), c.drawn) << c.image.width << "x" << c.image.height;
  }
  // A null image or a zero-width target gives null and logs the failure, as checked below.
  EXPECT_FALSE(imageByScalingAndCroppingForSize(nullptr, {10, 10}));
  EXPECT_FALSE(imageByScalingAndCroppingForSize(ui::Image::imageWithSize({10, 10}), {0, 10}));
  EXPECT_TRUE(env.logs().contains("could not scale image"));
}

}  // namespace
}  // namespace zarn
