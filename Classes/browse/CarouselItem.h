#pragma once
// One page of the carousel pager: the entry's full-screen picture (the landscape one while the
// status bar is landscape, else the portrait one), made on the first layout, and a tap that
// highlights the page and then runs the pager's action. On a tablet, turning the device loads the
// picture for the new orientation. Main thread only.

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

class Carousel;
class CarouselView;

namespace ui {
class ImageView;
}

class CarouselItem : public ui::View, public ui::GestureRecognizerDelegate {
public:
  static constexpr int kHighlightTag = 1001;

  explicit CarouselItem(ui::Rect frame = {});
  // Observes the device's orientation and adds the one-tap recognizer.
  static std::shared_ptr<CarouselItem> create(ui::Rect frame = {});

  const std::shared_ptr<Carousel>& carouselItem() const { return carouselItem_; }
  void setCarouselItem(std::shared_ptr<Carousel> entry) { carouselItem_ = std::move(entry); }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  // The pager whose action a finished tap runs (not kept alive by the page).
  void setTarget(std::weak_ptr<CarouselView> target) { target_ = std::move(target); }

  void layoutSubviews() override;
  void orientationChanged(const ns::Notification& notification);
  void handleTap(ui::GestureRecognizer& recognizer);
  // Touches on a table row's reorder control are not the page's.
  bool shouldReceiveTouch(ui::GestureRecognizer& recognizer, ui::View& touchedView) override;

private:
  void loadPicture();
  void removeHighlight(double duration);

  std::shared_ptr<Carousel> carouselItem_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::weak_ptr<CarouselView> target_;
  ns::ObserverToken orientationObserver_;
};
