/*
 * Drives the debug screen. viewDidLoad builds the bar buttons, the grouped table and six switches,
 * then loadSettings copies the stored flags into five of them. Each switch's value-changed action
 * writes straight to ZarnTestUser or ZMDebugger, so the store, not the screen, holds the state.
 * The table callbacks share switchRow, which maps an index path to a label and a switch. Rows it
 * does not map become disclosure rows that push the logs or push screens.
 */
#include "Classes/analytics/ZarnDebugViewController.h"

#include "Classes/analytics/DebugLogsViewController.h"
#include "Classes/analytics/DebugPushViewController.h"
#include "Classes/analytics/ZMDebugger.h"
#include "Classes/session/ZarnTestUser.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {

// Row counts indexed by Section: five flags, then the logs switch plus the logs link, then one
// push link.
constexpr int kRowsPerSection[] = {5, 2, 1};

}  // namespace

bool ZarnDebugViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  // Only the two portrait orientations are accepted.
  return orientation == ui::InterfaceOrientation::Portrait ||
         orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

void ZarnDebugViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setTitle("ZARN DEBUG");
  view()->setBackgroundColor(ui::Color::blackColor());

  // The bar button actions are bound through a weak pointer, so a button's action does not own the
  // controller.
  std::weak_ptr<ZarnDebugViewController> weak = std::static_pointer_cast<ZarnDebugViewController>(shared_from_this());
  navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withTitle(
      "Back", ui::BarButtonItemStyle::Bordered, this, ns::bindWeak(weak, &ZarnDebugViewController::back)));
  navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withTitle(
      "Reset", ui::BarButtonItemStyle::Done, this, ns::bindWeak(weak, &ZarnDebugViewController::reset)));

  const ui::Rect bounds = view()->bounds();
  tableView_ = ui::TableView::create(ui::Rect(0, 0, bounds.width(), bounds.height()), ui::TableViewStyle::Grouped);
  auto self = std::static_pointer_cast<ZarnDebugViewController>(shared_from_this());
  // The aliasing shared_ptr constructor hands the table a pointer to the delegate and data-source
  // bases that shares self's ownership.
  tableView_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
  tableView_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
  view()->addSubview(tableView_);

  // makeToggle calls weak_from_this, so it must run once the controller is owned by a shared_ptr,
  // as it is here.
  stagingToggle_ = makeToggle(&ZarnDebugViewController::onStagingToggleChanged);
  testAdsToggle_ = makeToggle(&ZarnDebugViewController::onTestAdsToggleChanged);
  convivaToggle_ = makeToggle(&ZarnDebugViewController::onConvivaToggleChanged);
  comScoreToggle_ = makeToggle(&ZarnDebugViewController::onComScoreToggleChanged);
  bitrateToggle_ = makeToggle(&ZarnDebugViewController::onBitrateToggleChanged);
  logsToggle_ = makeToggle(&ZarnDebugViewController::onLogsToggleChanged);

  // This must follow the makeToggle calls, because loadSettings dereferences the switches.
  loadSettings();
}

void ZarnDebugViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // The frame is re-applied on each appearance so the table follows the view's current bounds; the
  // check covers an appearance before viewDidLoad made the table.
  if (tableView_) tableView_->setFrame(view()->bounds());
}

std::shared_ptr<ui::Switch> ZarnDebugViewController::makeToggle(void (ZarnDebugViewController::*action)(ui::Switch&)) {
  auto toggle = ui::Switch::create();
  // The weak binding means a switch held by a reused cell does not keep the controller alive.
  toggle->addTarget(this, ns::bindWeak(weak_from_this(), action), ui::ControlEventValueChanged);
  return toggle;
}

void ZarnDebugViewController::loadSettings() {
  auto& settings = ZarnTestUser::defaultTestUser();
  stagingToggle_->setOn(settings.useStagingApi(), true);
  testAdsToggle_->setOn(settings.useTestAdNetwork(), true);
  // The Conviva and comScore rows say "Disable", so they show the negation of the store's "use"
  // reading; for example, useConviva true leaves the switch off.
  convivaToggle_->setOn(!settings.useConviva(), true);
  comScoreToggle_->setOn(!settings.useComScore(), true);
  bitrateToggle_->setOn(settings.showBitrates(), true);
}

void ZarnDebugViewController::back() { dismissViewControllerAnimated(true); }

void ZarnDebugViewController::reset() {
  auto& settings = ZarnTestUser::defaultTestUser();
  // This is read before clearing, because clearDebugSettings changes it.
  const bool wasUsingTestAds = settings.useTestAdNetwork();
  settings.clearDebugSettings();
  // The ad requests keep an ad manager for the network chosen last; they learn of a change only
  // from this notification, which clearing the stored switch does not post.
  if (wasUsingTestAds) ns::NotificationCenter::defaultCenter().post(kZarnTestUserUseTestAdNetworkChanged, &settings);
  // The flag switches are reloaded from the cleared store; logsToggle_ keeps whatever state it
  // had.
  loadSettings();
}

void ZarnDebugViewController::onStagingToggleChanged(ui::Switch& sender) {
  ZarnTestUser::defaultTestUser().setUseStagingApi(sender.isOn());
}

void ZarnDebugViewController::onTestAdsToggleChanged(ui::Switch& sender) {
  ZarnTestUser::defaultTestUser().setUseTestAdNetwork(sender.isOn());
}

void ZarnDebugViewController::onConvivaToggleChanged(ui::Switch& sender) {
  // On means disable, which mirrors the negation in loadSettings.
  ZarnTestUser::defaultTestUser().setDisableConviva(sender.isOn());
}

void ZarnDebugViewController::onComScoreToggleChanged(ui::Switch& sender) {
  ZarnTestUser::defaultTestUser().setDisableComScore(sender.isOn());
}

void ZarnDebugViewController::onBitrateToggleChanged(ui::Switch& sender) {
  ZarnTestUser::defaultTestUser().setShowBitrates(sender.isOn());
}

void ZarnDebugViewController::onLogsToggleChanged(ui::Switch& sender) { ZMDebugger::enableDebugLog(sender.isOn()); }

// The table ----------------------------------------------------------------------------------------

int ZarnDebugViewController::numberOfSectionsInTableView(ui::TableView&) { return 3; }

int ZarnDebugViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  // The bounds check keeps an out-of-range section from indexing kRowsPerSection.
  return section >= 0 && section < 3 ? kRowsPerSection[section] : 0;
}

std::optional<std::string> ZarnDebugViewController::tableViewTitleForHeaderInSection(ui::TableView&, int section) {
  switch (section) {
    case kFlagsSection:
      return "Flags";
    case kLogsSection:
      return "Logs";
    case kPushSection:
      return "Push";
    default:
      return std::nullopt;
  }
}

std::optional<std::pair<std::string, std::shared_ptr<ui::Switch>>> ZarnDebugViewController::switchRow(
    const ui::IndexPath& path) const {
  // Rows 0 to 4 of Flags map to the five switches in the same order loadSettings sets them.
  if (path.section == kFlagsSection) {
    switch (path.row) {
      case 0:
        return std::pair{std::string("Point to Staging API"), stagingToggle_};
      case 1:
        return std::pair{std::string("Use FW Test Ads"), testAdsToggle_};
      case 2:
        return std::pair{std::string("Disable Conviva"), convivaToggle_};
      case 3:
        return std::pair{std::string("Disable comScore"), comScoreToggle_};
      case 4:
        return std::pair{std::string("Show Player Bitrates"), bitrateToggle_};
      default:
        return std::nullopt;
    }
  }
  // Only row 0 of Logs is a switch; row 1 falls through to nullopt and becomes a link row.
  if (path.section == kLogsSection && path.row == 0) return std::pair{std::string("Enable Logs"), logsToggle_};
  return std::nullopt;
}

std::shared_ptr<ui::TableViewCell> ZarnDebugViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           const ui::IndexPath& path) {
  // Cells are reused, so each branch sets the accessory view, accessory type and selection style
  // afresh; otherwise a link row could keep a switch from an earlier use.
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
  if (auto row = switchRow(path)) {
    cell->textLabel()->setText(row->first);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setAccessoryView(row->second);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
  }
  // Any unmapped path lands here: the push row reads "Push Tags" and Logs row 1 reads "Logs".
  cell->textLabel()->setText(path.section == kPushSection ? "Push Tags" : "Logs");
  cell->setAccessoryView(nullptr);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
  return cell;
}

void ZarnDebugViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  auto navigation = navigationController();
  if (!navigation) return;
  // Navigation goes by section alone, so a touch on Logs row 0 outside its switch also opens the
  // log list, and Flags rows push nothing.
  if (path.section == kLogsSection) {
    navigation->pushViewController(DebugLogsViewController::create(), true);
  } else if (path.section == kPushSection) {
    navigation->pushViewController(DebugPushViewController::create(), true);
  }
}
