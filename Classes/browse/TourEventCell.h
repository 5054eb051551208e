#pragma once
// One tour date (subtitle style): the date in upper case, the performers in red (at most two
// lines), the venue and the city, one under the other at the left; at the right a button that
// opens the ticket page in the in-app browser and one that hands the venue's maps link to the
// system. The list that shows the cell presents the browser; the cell holds it weakly.
//
// The maps link is "<maps base>/maps?q=<venue>@<lat>,<lng>&z=14" with six decimals and q
// escaped as one query value; an event without coordinates (both 0) leaves out "@lat,lng".

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class TourEvent;

namespace ui {
class ViewController;
}

class TourEventCell : public ui::TableViewCell {
public:
  static constexpr double kButtonMargin = 10;
  static constexpr double kBuyButtonY = 15;
  static constexpr double kMapButtonY = 55;
  static constexpr int kZoom = 14;

  explicit TourEventCell(std::string reuseIdentifier = {});
  static std::shared_ptr<TourEventCell> create(std::string reuseIdentifier = {}) {
    return std::make_shared<TourEventCell>(std::move(reuseIdentifier));
  }

  std::shared_ptr<ui::ViewController> controller() const { return controller_.lock(); }
  void setController(std::weak_ptr<ui::ViewController> controller) { controller_ = std::move(controller); }
  const std::shared_ptr<TourEvent>& event() const { return event_; }
  void setEvent(std::shared_ptr<TourEvent> event);
  const std::shared_ptr<ui::Label>& venueNameLabel() const { return venueNameLabel_; }
  const std::shared_ptr<ui::Label>& locationNameLabel() const { return locationNameLabel_; }
  const std::shared_ptr<ui::Button>& buyButton() const { return buyButton_; }
  const std::shared_ptr<ui::Button>& openMapButton() const { return openMapButton_; }

  // The venue's maps link.
  static std::string mapsLink(const TourEvent& event);

  void layoutSubviews() override;
  void setSelected(bool selected, bool animated) override;
  void buyButtonPressed();
  void openMap();
  void closeModal();

private:
  std::shared_ptr<ui::Button> makeButton(double y, const char* titleKey);

  std::weak_ptr<ui::ViewController> controller_;
  std::shared_ptr<TourEvent> event_;
  std::shared_ptr<ui::Label> venueNameLabel_;
  std::shared_ptr<ui::Label> locationNameLabel_;
  std::shared_ptr<ui::Button> buyButton_;
  std::shared_ptr<ui::Button> openMapButton_;
};
