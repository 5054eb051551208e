/*
 * Loads web pictures into image views and buttons. One shared load first cancels the view's
 * earlier download and spinner. It then shows a cached picture or the placeholder and registers a
 * RemoteImageLoad with the image cache. That delegate holds the view weakly and reports the view's
 * address as its identity, so a cancel or the next load finds it through the view. On completion,
 * finish removes the spinner and fades the picture in through the matching animateImage overload.
 */
#include "Classes/interface/RemoteImage.h"

#include "Classes/model/DeviceTraits.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageView.h"
#include "platform/vendor/imagecache/WebImageManager.h"

namespace zarn {

namespace {

// Centres a white spinner in the view's frame size and tags it so removeActivityIndicator can find
// it; the spinner hides itself when stopped.
void addActivityIndicator(ui::View& view) {
  auto indicator = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White);
  indicator->setTag(kRemoteImageActivityIndicatorTag);
  indicator->setHidesWhenStopped(true);
  const ui::Size size = ui::ActivityIndicatorView::sizeForStyle(ui::ActivityIndicatorStyle::White);
  const ui::Size room = view.frame().size;
  indicator->setFrame({(room.width - size.width) / 2, (room.height - size.height) / 2, size.width, size.height});
  view.addSubview(indicator);
  indicator->startAnimating();
}

void removeActivityIndicator(ui::View& view) {
  for (const auto& subview : view.subviews()) {
    // Only the first subview with the tag is removed, because the loop returns after it.
    if (subview->tag() != kRemoteImageActivityIndicatorTag) continue;
    auto found = subview;
    if (auto indicator = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(found)) indicator->stopAnimating();
    found->removeFromSuperview();
    return;
  }
}

// Stands in for the view as the download's delegate, holding it weakly; cancels find it by the view.
template <class V>
class RemoteImageLoad : public imagecache::WebImageManagerDelegate {
public:
  // The identity is the view's address taken as a ui::View pointer. This is the same key
  // cancelLoad passes to cancelForDelegate, so a cancel matches this delegate without holding it.
  explicit RemoteImageLoad(const std::shared_ptr<V>& view)
      : view_(view), identity_(static_cast<const ui::View*>(view.get())) {}
  void webImageManagerDidFinishWithImage(const std::shared_ptr<ui::Image>& image) override {
    // If the view is released before the download ends, the result is dropped.
    if (auto view = view_.lock()) remoteImageDidFinish(view, image);
  }
  // No picture (none at that address, none given): the view keeps what it shows, and its
  // activity indicator stops.
  void webImageManagerDidFailWithError(const imagecache::DownloadFailure&) override {
    if (auto view = view_.lock()) removeActivityIndicator(*view);
  }
  const void* delegateIdentity() const override { return identity_; }

private:
  std::weak_ptr<V> view_;
  const void* identity_;
};

void cancelLoad(ui::View& view) {
  removeActivityIndicator(view);
  // The cancel uses the view's address, which is the identity RemoteImageLoad reports.
  imagecache::WebImageManager::sharedManager().cancelForDelegate(static_cast<const ui::View*>(&view));
}

void fadeIn(const std::shared_ptr<ui::View>& view, double duration) {
  // For example, a duration of 0.6 on a device that is neither double-density nor a tablet returns
  // here, so the image appears at once with its alpha untouched.
  if (duration <= 0 || !(DeviceTraits::isDoubleDensityScreen() || DeviceTraits::isTabletModel())) return;
  view->setAlpha(0);
  ui::View::animateWithDuration(duration, [&view] { view->setAlpha(1); });
}

std::shared_ptr<ui::Image> shownImage(const ui::ImageView& view) { return view.image(); }
std::shared_ptr<ui::Image> shownImage(const ui::Button& button) { return button.imageForState(ui::ControlStateNormal); }
void show(ui::ImageView& view, std::shared_ptr<ui::Image> image) { view.setImage(std::move(image)); }
void show(ui::Button& button, std::shared_ptr<ui::Image> image) {
  button.setImage(std::move(image), ui::ControlStateNormal);
}

// The load, the same for both kinds of view; `showCached` shows a picture the cache holds.
template <class V, class ShowCached>
void load(const std::shared_ptr<V>& view, const std::optional<ns::URL>& url, std::shared_ptr<ui::Image> placeholder,
          bool withActivityIndicator, ShowCached showCached) {
  if (!view) return;
  // Cancelling first stops an earlier download from overwriting the new picture, and removes its
  // spinner before a new one is added.
  cancelLoad(*view);
  auto& manager = imagecache::WebImageManager::sharedManager();
  // A cached picture skips the placeholder and the spinner; showCached chooses the fade duration
  // for each kind of view.
  if (auto cached = manager.imageWithURL(url)) {
    showCached(std::move(cached));
    return;
  }
  if (placeholder) show(*view, std::move(placeholder));
  // Without a URL the placeholder stays, and no download or spinner starts.
  if (!url) return;
  if (withActivityIndicator) addActivityIndicator(*view);
  manager.downloadWithURL(url, std::make_shared<RemoteImageLoad<V>>(view));
}

template <class V>
void finish(const std::shared_ptr<V>& view, const std::shared_ptr<ui::Image>& image) {
  if (!view) return;
  removeActivityIndicator(*view);
  // This compares pointers, so the fade is skipped only when the view already shows this exact
  // image object.
  if (image != shownImage(*view)) animateImage(view, image);
}

}  // namespace

void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::optional<ns::URL>& url,
                     std::shared_ptr<ui::Image> placeholder, bool withActivityIndicator,
                     double cachedImageFadeInDuration) {
  load(view, url, std::move(placeholder), withActivityIndicator,
       [&](std::shared_ptr<ui::Image> cached) { animateImage(view, std::move(cached), cachedImageFadeInDuration); });
}

void cancelCurrentImageLoad(const std::shared_ptr<ui::ImageView>& view) {
  if (view) cancelLoad(*view);
}

void animateImage(const std::shared_ptr<ui::ImageView>& view, std::shared_ptr<ui::Image> image,
                  double transitionInterval) {
  if (!view) return;
  view->setImage(std::move(image));
  // The image is set first, so the fade starts the new picture from alpha 0.
  fadeIn(view, transitionInterval);
}

void remoteImageDidFinish(const std::shared_ptr<ui::ImageView>& view, const std::shared_ptr<ui::Image>& image) {
  finish(view, image);
}

void setImageWithURL(const std::shared_ptr<ui::Button>& button, const std::optional<ns::URL>& url,
                     std::shared_ptr<ui::Image> placeholder, bool withActivityIndicator) {
  load(button, url, std::move(placeholder), withActivityIndicator,
       [&](std::shared_ptr<ui::Image> cached) { animateImage(button, std::move(cached)); });
}

void cancelCurrentImageLoad(const std::shared_ptr<ui::Button>& button) {
  if (button) cancelLoad(*button);
}

void animateImage(const std::shared_ptr<ui::Button>& button, std::shared_ptr<ui::Image> image) {
  if (!button) return;
  button->setImage(std::move(image), ui::ControlStateNormal);
  fadeIn(button, kRemoteButtonImageFadeDuration);
}

void remoteImageDidFinish(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<ui::Image>& image) {
  finish(button, image);
}

}  // namespace zarn
