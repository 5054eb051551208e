/*
 * Builds the tour-date cell. The constructor makes the two extra labels and the two right-edge
 * buttons once. setEvent restyles and fills every label from the event, and layoutSubviews stacks
 * the labels to the left of the buttons. The buy button opens the event URL in an in-app browser
 * presented by the weakly held controller; the map button hands mapsLink to the URL opener. Each
 * text falls back to an empty string when there is no event or the field is missing.
 */
#include "Classes/browse/TourEventCell.h"

#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/browse/InAppBrowser.h"
#include "Classes/interface/ColorHelpers.h"
#include "Classes/model/TourEvent.h"
#include "Classes/shell/UrlOpener.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/URL.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/ViewController.h"

namespace {

constexpr std::string_view kMapsBaseUrlSetting = "mapsBaseUrl";
constexpr const char* kButtonImage = "btn_buy_tickets_bg.png";

void styleLabel(ui::Label& label, const ui::Font& font, const ui::Color& color) {
  label.setFont(font);
  label.setBackgroundColor(ui::Color::clearColor());
  label.setTextColor(color);
}

}  // namespace

TourEventCell::TourEventCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {
  // The labels and the cell are transparent so the cell_bg.png background view shows through, and
  // selection highlighting is off.
  textLabel()->setBackgroundColor(ui::Color::clearColor());
  detailTextLabel()->setBackgroundColor(ui::Color::clearColor());
  setBackgroundColor(ui::Color::clearColor());
  auto background = ui::ImageView::create();
  background->setImage(ui::Image::imageNamed("cell_bg.png"));
  setBackgroundView(background);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);

  venueNameLabel_ = ui::Label::create();
  locationNameLabel_ = ui::Label::create();
  addSubview(venueNameLabel_);
  addSubview(locationNameLabel_);

  buyButton_ = makeButton(kBuyButtonY, "tour_event_button_buy");
  openMapButton_ = makeButton(kMapButtonY, "tour_event_button_map");
  buyButton_->addTarget(
      this, [this](ui::Control&) { buyButtonPressed(); }, ui::ControlEventTouchUpInside);
  openMapButton_->addTarget(
      this, [this](ui::Control&) { openMap(); }, ui::ControlEventTouchUpInside);
}

std::shared_ptr<ui::Button> TourEventCell::makeButton(double y, const char* titleKey) {
  const auto image = ui::Image::imageNamed(kButtonImage);
  const ui::Size size = ui::sizeForControl(image);
  // The button is placed kButtonMargin from the right edge of the frame the cell has now, and the
  // flexible left margin keeps it there when the cell is resized. The image decides the button's
  // size.
  auto button = ui::Button::create({frame().width() - size.width - kButtonMargin, y, size.width, size.height});
  button->setBackgroundImage(image);
  button->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
  button->setTitle(ns::localizedString(titleKey));
  button->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(10));
  button->setTitleColor(ui::Color::whiteColor());
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  addSubview(button);
  return button;
}

void TourEventCell::setEvent(std::shared_ptr<TourEvent> event) {
  event_ = std::move(event);
  const auto date = event_ ? event_->formattedStartDate() : std::nullopt;
  styleLabel(*textLabel(), ui::Font::boldSystemFontOfSize(11), ui::Color::whiteColor());
  textLabel()->setText(date ? ns::uppercased(*date) : std::string());

  const auto detail = detailTextLabel();
  styleLabel(*detail, ui::Font::boldSystemFontOfSize(10), zarn::colorFromHex("#ff320e"));
  detail->setNumberOfLines(2);
  detail->setText(event_ ? event_->performers().value_or("") : "");

  const ui::Color light = ui::Color::rgb(0.9, 0.9, 0.9);
  styleLabel(*venueNameLabel_, ui::Font::systemFontOfSize(11), light);
  venueNameLabel_->setText(event_ ? event_->venueName().value_or("") : "");
  styleLabel(*locationNameLabel_, ui::Font::systemFontOfSize(11), light);
  locationNameLabel_->setText(event_ ? event_->city().value_or("") : "");
  setNeedsLayout();
}

void TourEventCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // Labels get the width left after a 10-point inset, the buy button and 20 more points. For
  // example, a 320-point cell with an 80-point button leaves 210.
  const double width = frame().width() - 30 - buyButton_->frame().width();
  textLabel()->setFrame({10, 10, width, 15});
  const auto detail = detailTextLabel();
  // The performers' height is measured at that width, bounded by the cell height. The venue and
  // city lines therefore start 5 points below however many lines the performers take.
  const double performersHeight =
      ui::sizeWithFont(detail->text(), detail->font(), ui::Size(width, frame().height())).height;
  detail->setFrame({10, 25, width, performersHeight});
  const double venueY = 25 + performersHeight + 5;
  venueNameLabel_->setFrame({10, venueY, width, 15});
  locationNameLabel_->setFrame({10, venueY + 15, width, 15});
}

void TourEventCell::setSelected(bool selected, bool animated) {
  ui::TableViewCell::setSelected(selected, animated);
  // Re-clears the built-in labels' backgrounds after the base call so they stay transparent over
  // the background image.
  textLabel()->setBackgroundColor(ui::Color::clearColor());
  detailTextLabel()->setBackgroundColor(ui::Color::clearColor());
}

void TourEventCell::buyButtonPressed() {
  const auto url = event_ ? event_->eventUrl() : std::nullopt;
  // The click is logged even when there is no URL; in that case the parameters are an empty
  // object.
  AnalyticsManager::defaultManager().logEventWithParameters(
      "click_buy_ticket", url ? ns::Value{{"eventUrl", *url}} : ns::Value::object(), true);
  if (!url) return;
  // The browser's close action calls dismissModalViewControllerAnimated(true) on the controller
  // through a weak binding.
  auto browser = zarn::inAppBrowser(
      *url, ns::bindWeak(controller_, &ui::ViewController::dismissModalViewControllerAnimated, true));
  const auto list = controller();
  // Nothing is presented when no browser was made or the controller is gone.
  if (browser && list) list->presentViewController(browser, true);
}

void TourEventCell::closeModal() {
  if (const auto list = controller()) list->dismissViewControllerAnimated(true);
}

std::string TourEventCell::mapsLink(const TourEvent& event) {
  std::string place = event.venueName().value_or("");
  if (event.latitude() != 0 || event.longitude() != 0) {
    place += fmt::format("@{:.6f},{:.6f}", event.latitude(), event.longitude());
  }
  return ns::UrlBuilder(ns::Settings::string(kMapsBaseUrlSetting))
      .path("/maps")
      .query("q", place)
      .query("z", kZoom)
      .string();
}

void TourEventCell::openMap() {
  // Without an event, the map button does nothing.
  if (event_) zarn::UrlOpener::sharedOpener().openURL(mapsLink(*event_));
}
