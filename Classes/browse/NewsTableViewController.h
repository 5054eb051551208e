#pragma once
// What the two news screens share: the "nothing loaded yet" picture with a spinner on it, the two
// counters (downloads in flight, which drive the status bar's network activity indicator; pictures
// kept in the articles, of which at most kMaxPicturesInMemory stay before all are flushed), and the
// picture download itself: fetched on a high-priority global queue, applied on the main queue.
// Main thread only, downloads aside.

#include <functional>
#include <memory>

#include "platform/ui/TableViewController.h"

namespace ui {
class ActivityIndicatorView;
class Image;
class ImageView;
}  // namespace ui

namespace ns {
class URL;
}

class NewsTableViewController : public ui::TableViewController {
public:
  static constexpr int kMaxPicturesInMemory = 50;
  static constexpr double kFadeDuration = 0.35;
  static constexpr const char* kUnavailableImage = "news_article_unavailable.png";

  using ui::TableViewController::TableViewController;

  std::shared_ptr<ui::ImageView> newsArticleUnavailableImageView() const { return unavailableImageView_; }
  std::shared_ptr<ui::ActivityIndicatorView> newsArticleLoadingActivityIndicator() const { return spinner_; }
  int numberOfActiveDispatchedThreads() const { return activeDownloads_; }
  void setNumberOfActiveDispatchedThreads(int count);
  int numberOfNewsArticleImagesActiveInMemory() const { return picturesInMemory_; }
  // Above kMaxPicturesInMemory the pictures are flushed.
  void setNumberOfNewsArticleImagesActiveInMemory(int count);

  void viewDidLoad() override;
  void viewDidUnload() override;
  // Empties the pictures the screen's articles hold, resets the counter and reloads section 0.
  virtual void flushNewsArticleImagesFromMemory();

protected:
  // Counts a download in flight, fetches `url` on a high-priority global queue and hands the
  // picture (null on failure) to `arrived` on the main queue, unless the screen is gone.
  void startPictureDownload(const ns::URL& url, std::function<void(std::shared_ptr<ui::Image>)> arrived);
  // Fades the unavailable picture out.
  void hideUnavailablePicture();
  // Shows `image` in `view`, fading the view in when it was hidden.
  static void showPicture(const std::shared_ptr<ui::ImageView>& view, std::shared_ptr<ui::Image> image);
  virtual void clearPictures() = 0;

private:
  std::shared_ptr<ui::ImageView> unavailableImageView_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
  int activeDownloads_ = 0;
  int picturesInMemory_ = 0;
};
