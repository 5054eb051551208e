/*
 * Implements the Last.fm settings page as a one-section table whose data source asks the session
 * whether Last.fm is connected at every count, cell and tap. viewDidLoad builds the back button,
 * the table and a single scrobbling switch. viewWillAppear reloads the table so the rows follow
 * the session. The switch writes straight to the session, and a tap on the last row while
 * connected logs out and reloads the section.
 */
#include "Classes/account/ZarnLastFmViewController.h"

#include "Classes/account/LastFmLoginViewController.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

namespace {

constexpr int kConnectOrSwitchRow = 0;
constexpr int kLogoutRow = 1;
constexpr const char* kLastFmImage = "lastfm.png";

ZMSession& session() { return ZMSession::sharedInstance(); }

ui::Color settingsGrey() { return ui::Color::rgb255(235, 235, 235); }

}  // namespace

void ZarnLastFmViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setTitle("Last.fm");
  // The button and switch targets are bound through this weak pointer, not a shared one, so they
  // hold no ownership of the page.
  const std::weak_ptr<ZarnLastFmViewController> weak =
      std::static_pointer_cast<ZarnLastFmViewController>(shared_from_this());

  const auto backImage = ui::Image::imageNamed("btn_back_arrow.png");
  const ui::Size backSize = ui::sizeForControl(backImage);
  // The button is 10 points wider than its arrow image: a 13 by 21 image gives a 23 by 21 frame.
  const auto back = ui::Button::create(ui::Rect(0, 0, backSize.width + 10, backSize.height));
  back->setImage(backImage);
  back->setAccessibilityLabel(ns::localizedString("NavBar_Back_Label"));
  back->addTarget(this, ns::bindWeak(weak, &ZarnLastFmViewController::onBackButtonSelected),
                  ui::ControlEventTouchUpInside);
  navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

  tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
  // The view is sized to the space under the navigation bar only after loading: the table follows it.
  tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  tableView_->setRowHeight(kRowHeight);
  tableView_->setBackgroundColor(settingsGrey());
  tableView_->setBackgroundView(nullptr);
  const auto self = weak.lock();
  // Aliasing constructor: the delegate and data source pointers share the page's own ownership
  // while pointing at its base parts.
  tableView_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
  tableView_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
  view()->addSubview(tableView_);

  // Made without a frame; it takes its place as the accessory view of whichever cell shows the
  // connected row 0.
  lastFMScrobblingSwitch_ = ui::Switch::create(ui::Rect());
  lastFMScrobblingSwitch_->setAccessibilityLabel(ns::localizedString("Settings_LastFmScrobbling_Button"));
  lastFMScrobblingSwitch_->addTarget(this, ns::bindWeak(weak, &ZarnLastFmViewController::toggleSocial),
                                     ui::ControlEventValueChanged);
}

void ZarnLastFmViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Skipped if the table was never built; otherwise every count and cell is asked again, so a
  // connection made on the login page shows here.
  if (tableView_) tableView_->reloadData();
}

void ZarnLastFmViewController::onBackButtonSelected() {
  if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZarnLastFmViewController::toggleSocial(ui::Switch& sender) {
  session().setIsLastFmScrobblingEnabled(sender.isOn());
}

int ZarnLastFmViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int ZarnLastFmViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  if (section != 0) return 0;
  return session().isConnectedToLastFm() ? 2 : 1;
}

std::shared_ptr<ui::TableViewCell> ZarnLastFmViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                            const ui::IndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kCellIdentifier);
  // Read again rather than cached, so the cells match the row count as long as the session does
  // not change between the two calls.
  const bool connected = session().isConnectedToLastFm();

  if (path.row == kConnectOrSwitchRow && connected) {
    cell->textLabel()->setText(ns::localizedString("Settings_LastFmScrobbling_Button"));
    cell->imageView()->setImage(ui::Image::imageNamed(kLastFmImage));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // One switch for the page: it leaves the cell that showed it before.
    lastFMScrobblingSwitch_->removeFromSuperview();
    cell->setAccessoryView(lastFMScrobblingSwitch_);
    lastFMScrobblingSwitch_->setOn(session().isLastFmScrobblingEnabled());
    return cell;
  }

  // Here row 0 is the connect row and any other row is the log-out row, which the count only
  // allows while connected.
  const bool connectRow = path.row == kConnectOrSwitchRow;
  cell->textLabel()->setText(ns::localizedString(connectRow ? "settings_connect_with_last_fm" : "settings_logout"));
  cell->imageView()->setImage(connectRow ? ui::Image::imageNamed(kLastFmImage) : nullptr);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  // Cleared because a reused cell may still hold the switch from the connected row.
  cell->setAccessoryView(nullptr);
  return cell;
}

void ZarnLastFmViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  if (path.section != 0) return;
  const bool connected = session().isConnectedToLastFm();
  // Log out acts only on row 1 while connected; reloading section 0 re-counts it to the single
  // connect row.
  if (path.row == kLogoutRow && connected) {
    session().logoutFromLastFm();
    table.reloadSections({0}, ui::TableViewRowAnimation::Automatic);
  } else if (path.row == kConnectOrSwitchRow && !connected) {
    if (const auto navigation = navigationController()) {
      navigation->pushViewController(LastFmLoginViewController::create(), true);
    }
  }
}
