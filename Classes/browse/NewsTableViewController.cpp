/*
 * Holds the machinery the news screens share: the placeholder picture with its spinner, two
 * counters, and the background picture fetch. Each counter changes through its setter. One setter
 * shows the network indicator while downloads are above zero; the other flushes pictures past the
 * cap. A download raises its counter before leaving the main queue and lowers it after its
 * callback runs back there.
 */
#include "Classes/browse/NewsTableViewController.h"

#include "Classes/browse/NewsRequests.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

namespace {

constexpr double kSpinnerRise = 44;

}  // namespace

void NewsTableViewController::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  // The placeholder spans the view's bounds and is added to the table itself. The spinner is a
  // subview of the placeholder, 44 pt above its centre.
  unavailableImageView_ = ui::ImageView::create(view()->bounds());
  unavailableImageView_->setImage(ui::Image::imageNamed(kUnavailableImage));
  spinner_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::Gray);
  const ui::Point centre = view()->bounds().center();
  spinner_->setCenter(ui::Point(centre.x, centre.y - kSpinnerRise));
  unavailableImageView_->addSubview(spinner_);
  tableView()->addSubview(unavailableImageView_);
  // Going through the setter also hides the status bar's network indicator at the start.
  setNumberOfActiveDispatchedThreads(0);
  picturesInMemory_ = 0;
}

void NewsTableViewController::viewDidUnload() {
  ui::TableViewController::viewDidUnload();
  unavailableImageView_.reset();
  spinner_.reset();
}

void NewsTableViewController::setNumberOfActiveDispatchedThreads(int count) {
  activeDownloads_ = count;
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(activeDownloads_ > 0);
}

void NewsTableViewController::setNumberOfNewsArticleImagesActiveInMemory(int count) {
  picturesInMemory_ = count;
  // With 50 as the cap, a count of 51 empties every picture and resets the counter to 0; a count
  // of exactly 50 is kept.
  if (picturesInMemory_ > kMaxPicturesInMemory) flushNewsArticleImagesFromMemory();
}

void NewsTableViewController::flushNewsArticleImagesFromMemory() {
  picturesInMemory_ = 0;
  clearPictures();
  // Without a loaded view, only the pictures and the counter are cleared, and nothing is reloaded.
  if (isViewLoaded()) tableView()->reloadSections({0}, ui::TableViewRowAnimation::Automatic);
}

void NewsTableViewController::hideUnavailablePicture() {
  // The animation holds its own reference, so the fade finishes even if viewDidUnload drops the
  // member meanwhile.
  const auto picture = unavailableImageView_;
  if (!picture) return;
  ui::View::animateWithDuration(kFadeDuration, [picture] { picture->setAlpha(0); });
}

void NewsTableViewController::showPicture(const std::shared_ptr<ui::ImageView>& view,
                                          std::shared_ptr<ui::Image> image) {
  view->setImage(std::move(image));
  // A visible view just swaps its image; only a hidden one is faded in from alpha 0.
  if (!view->isHidden()) return;
  view->setAlpha(0);
  view->setHidden(false);
  ui::View::animateWithDuration(kFadeDuration, [view] { view->setAlpha(1); });
}

void NewsTableViewController::startPictureDownload(const ns::URL& url,
                                                   std::function<void(std::shared_ptr<ui::Image>)> arrived) {
  setNumberOfActiveDispatchedThreads(activeDownloads_ + 1);
  // Only a weak reference crosses the queues, so a pending download does not keep the screen
  // alive. If the screen is gone on return, neither the callback nor the decrement runs.
  const auto weak = std::weak_ptr<ui::ViewController>(shared_from_this());
  ns::dispatchGlobal(
      [weak, url, arrived = std::move(arrived)] {
        auto picture = news::downloadPicture(url);
        ns::dispatchMain([weak, url, arrived, picture = std::move(picture)] {
          const auto self = std::static_pointer_cast<NewsTableViewController>(weak.lock());
          if (!self) return;
          if (!picture) ns::logf("***ZarnNews: no picture at {}", url.absoluteString());
          arrived(picture);
          self->setNumberOfActiveDispatchedThreads(self->activeDownloads_ - 1);
        });
      },
      ns::QueuePriority::High);
}
