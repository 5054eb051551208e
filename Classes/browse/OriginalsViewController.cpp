/*
 * Lists the shows from the shows feed and pushes a show's episode screen on a tap. Each row is a
 * subtitle cell carrying a tagged thumbnail view, with the picture sized for the screen's scale.
 * Records become Original items through createItemFromApiData, and the cells and selection act
 * only on items of that type.
 */
#include "Classes/browse/OriginalsViewController.h"

#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/browse/ListRequests.h"
#include "Classes/browse/OriginalDetailsViewController.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/OptionalUrl.h"
#include "Classes/model/Original.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {
constexpr const char* kShowCellIdentifier = "Cell";
}

OriginalsViewController::OriginalsViewController() {
  setDataRequestUrl(lists::showsFeedURL());
  setTitle(ns::localizedString("menu_originals"));
}

std::optional<std::string> OriginalsViewController::thumbnailURL(const Original& show, double screenScale) {
  const auto& base = show.thumbnailImageUrl();
  // A show without a thumbnail address gives no URL.
  if (!base) return std::nullopt;
  // A thumbnail that carries a query already gets the sizes after an "&", not a second "?".
  const char joint = base->find('?') == std::string::npos ? '?' : '&';
  // The width depends on scale: 640 at a scale of 2 or more, 320 below. On a 2x screen a base
  // without a query gains "?width=640&crop=auto…", and one with a query gains "&width=640…".
  return fmt::format("{}{}width={}&crop=auto&scale=both&quality=90?", *base, joint, screenScale >= 2 ? 640 : 320);
}

void OriginalsViewController::viewDidLoad() {
  ZarnBaseListViewController::viewDidLoad();
  setEnableRefresh(true);
}

void OriginalsViewController::viewWillAppear(bool animated) {
  ZarnBaseListViewController::viewWillAppear(animated);
  AnalyticsManager::defaultManager().logOpenShows();
  if (const auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
  onZarnTVBecomeLegit(nullptr);
}

std::optional<double> OriginalsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  // Every row has the same height, whatever its content.
  return kShowRowHeight;
}

ZarnBaseListViewController::Item OriginalsViewController::createItemFromApiData(const ns::Value& record) {
  return Original::initFromDictionary(record);
}

std::shared_ptr<ui::TableViewCell> OriginalsViewController::cellForDataItem(const Item& item, ui::TableView& table) {
  auto cell = table.dequeueReusableCellWithIdentifier(kShowCellIdentifier);
  // Only a new cell gets the white text and the picture view. A reused cell already has them, and
  // its picture is found again by kShowImageTag.
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kShowCellIdentifier);
    cell->textLabel()->setTextColor(ui::Color::whiteColor());
    auto picture = ui::ImageView::create(ui::Rect(ui::Point{}, kShowImageSize));
    picture->setTag(kShowImageTag);
    cell->contentView()->addSubview(picture);
  }
  const auto show = std::dynamic_pointer_cast<Original>(item);
  const auto picture = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(kShowImageTag));
  // Items that are not shows, and cells without the tagged view, are returned without a picture
  // set.
  if (show && picture) {
    zarn::setImageWithURL(picture, zarn::urlOf(thumbnailURL(*show, ui::Screen::mainScreen()->scale())),
                          ui::Image::imageNamed("placeholder.png"));
  }
  return cell;
}

void OriginalsViewController::dataItemSelected(const Item& item) {
  const auto show = std::dynamic_pointer_cast<Original>(item);
  if (!show) return;
  auto details = OriginalDetailsViewController::create();
  details->setOpenEventNoun(kDetailsNoun);
  details->setOriginal(show);
  auto& analytics = AnalyticsManager::defaultManager();
  // The analytics calls run before the push, so they are logged even when there is no navigation
  // controller to push onto.
  analytics.setWatchBreadcrumbSource(kDetailsNoun);
  analytics.logBrowseShows(show->name());
  analytics.logOpenShow(show->name());
  // A show without a name gets an empty title.
  details->setTitle(show->name().value_or(""));
  if (const auto nav = navigationController()) nav->pushViewController(details, true);
}
