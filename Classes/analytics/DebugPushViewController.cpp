/*
 * Runs the debug push settings page. viewDidLoad reads the stored tags, builds the two entry
 * fields, the test-channel switch and the grouped table, and subscribes to keyboard notifications.
 * Button and switch actions validate input and call the debug store; its completions reload tags
 * or show alerts. Completions reach the screen through weak pointers, so they skip a screen that
 * is gone. All rows share one cell identifier, so each cell is reset and the two shared fields are
 * moved into whichever row shows them.
 */
#include "Classes/analytics/DebugPushViewController.h"

#include <algorithm>

#include "Classes/session/ZarnTestUser.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"

namespace {

// The height delegate and cellForRow both choose between these two values. The field's vertical
// centring uses the same height the table gives the row, so they must stay in step.
constexpr double kTokenRowHeight = 80;
constexpr double kRowHeight = 45;
// x 10 is kept for every field; placeField recomputes y for each row.
const ui::Rect kFieldFrame(10, 0, 220, 40);
const ui::Rect kButtonFrame(0, 0, 60, 36);

// Every stored value and request on this page goes through the default test user.
ZarnTestUser& store() { return ZarnTestUser::defaultTestUser(); }

// A one-button alert whose button reads "Okay".
void showAlert(const std::string& title, const std::string& message) {
  ui::AlertView::create(title, message, {}, "Okay")->show();
}

void showError(const std::string& message) { showAlert("Error", message); }

// The row a control sits in: the cell among its superviews.
std::shared_ptr<ui::TableViewCell> cellHolding(const ui::View& view) {
  // Starts at the control's superview and stops at the first cell; returns null if no ancestor is
  // a cell.
  for (auto parent = view.superview(); parent; parent = parent->superview()) {
    if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(parent)) return cell;
  }
  return nullptr;
}

}  // namespace

// Byte-wise check: an empty string fails, as does any space, non-ASCII byte or punctuation other
// than "_" and "-". Example: "news_2" passes and "news 2" fails.
bool DebugPushViewController::isValidName(const std::string& name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

void DebugPushViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::groupTableViewBackgroundColor());
  setTitle("PUSH Settings");
  // A missing tag list reads as empty, so the tags section then holds only the entry row.
  customPushTags_ = store().getPushTags().value_or(std::vector<std::string>());

  // The fields exist before the table is made, so cellForRow can place them the first time it
  // runs. makeField needs shared ownership of this controller.
  tagTextField_ = makeField("Enter New Tag Here");
  deviceNameField_ = makeField("Name This Device");

  const ui::Rect bounds = view()->bounds();
  tableView_ = ui::TableView::create(ui::Rect(0, 0, bounds.width(), bounds.height()), ui::TableViewStyle::Grouped);
  tableView_->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
  // Aliasing shared_ptrs of the base types share ownership of this controller; create must have
  // made it.
  auto self = std::static_pointer_cast<DebugPushViewController>(shared_from_this());
  tableView_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
  tableView_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
  view()->addSubview(tableView_);

  testPushToggle_ = ui::Switch::create();
  const auto weak = ns::weakFrom(this);
  // The action is bound through a weak pointer, so the switch does not own the screen.
  testPushToggle_->addTarget(this, ns::bindWeak(weak, &DebugPushViewController::onTestPushToggleChanged),
                             ui::ControlEventValueChanged);
  // The switch starts at the stored subscription state.
  testPushToggle_->setOn(store().subscribedToPushTestChannel());

  auto& center = ns::NotificationCenter::defaultCenter();
  // The observer tokens are kept in observers_ for as long as the screen lives.
  observers_.push_back(center.addObserver(ui::UIKeyboardWillShowNotification,
                                          ns::bindWeak(weak, &DebugPushViewController::keyboardWillAppear)));
  observers_.push_back(center.addObserver(ui::UIKeyboardWillHideNotification,
                                          ns::bindWeak(weak, &DebugPushViewController::keyboardWillDisappear)));
}

void DebugPushViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (tableView_) tableView_->setFrame(view()->bounds());
}

std::shared_ptr<ui::TextField> DebugPushViewController::makeField(const std::string& placeholder) {
  auto field = ui::TextField::create(kFieldFrame);
  field->setPlaceholder(placeholder);
  field->setBackgroundColor(ui::Color::clearColor());
  field->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
  // Both fields have this controller as delegate, so Return in either goes to
  // textFieldShouldReturn.
  field->setDelegate(std::static_pointer_cast<DebugPushViewController>(shared_from_this()));
  return field;
}

std::shared_ptr<ui::Button> DebugPushViewController::makeButton(const std::string& title,
                                                                void (DebugPushViewController::*action)(ui::Button&)) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
  button->setFrame(kButtonFrame);
  button->setTitle(title);
  // A new button is made each time a row is shown. Its action is bound weakly, so the button does
  // not own the screen.
  button->addTarget(this, ns::bindWeak(weak_from_this(), action), ui::ControlEventTouchUpInside);
  return button;
}

// The field keeps its horizontal place and is centred in the row.
void DebugPushViewController::placeField(ui::TableViewCell& cell, const std::shared_ptr<ui::TextField>& field,
                                         double rowHeight) {
  ui::Rect frame = field->frame();
  // Example: a 40-point field in a 45-point row gets y 2.5; in the 80-point token row it would get
  // 20.
  frame.origin.y = (rowHeight - frame.height()) / 2;
  field->setFrame(frame);
  cell.contentView()->addSubview(field);
}

void DebugPushViewController::reloadTags() {
  // The list is re-read from the store rather than edited locally, so the table shows what the
  // store holds after the call. Only the tags section is reloaded.
  customPushTags_ = store().getPushTags().value_or(std::vector<std::string>());
  if (tableView_) tableView_->reloadSections({kTagsSection}, ui::TableViewRowAnimation::Automatic);
}

// Actions ------------------------------------------------------------------------------------------

void DebugPushViewController::onAddButtonTapped(ui::Button&) {
  const std::string tag = tagTextField_->text();
  // An empty entry only dismisses the keyboard and is not treated as an error.
  if (tag.empty()) {
    tagTextField_->resignFirstResponder();
    return;
  }
  if (!isValidName(tag)) return showError("Do not use any special characters.");
  // Duplicates are checked against the list shown, which is the store's list as of the last
  // reload.
  if (std::find(customPushTags_.begin(), customPushTags_.end(), tag) != customPushTags_.end()) {
    return showError("This tag is already being used.");
  }
  auto weak = ns::weakFrom(this);
  store().addNewTag(tag, [weak](bool success, const std::optional<zarn::Error>&) {
    auto screen = weak.lock();
    // If the screen is gone, nothing is shown, not even a failure.
    if (!screen) return;
    if (!success) return showError("Request Failed.");
    screen->reloadTags();
    screen->tagTextField_->setText("");
    showAlert(kPushServiceTitle, "The new tag has been added on the push service.");
  });
  // The keyboard is dismissed at once, before the store answers.
  tagTextField_->resignFirstResponder();
}

void DebugPushViewController::onDeleteButtonTapped(ui::Button& sender) {
  // The tag to remove is the label text of the row holding the tapped button, so no row-to-tag map
  // is kept.
  auto cell = cellHolding(sender);
  if (!cell || !tableView_) return;
  const auto path = tableView_->indexPathForCell(*cell);
  // A cell the table has no index path for is ignored.
  if (!path) return;
  ns::logf("section: {}, row: {}", path->section, path->row);
  auto weak = ns::weakFrom(this);
  store().removeTag(cell->textLabel()->text(), [weak](bool success, const std::optional<zarn::Error>&) {
    auto screen = weak.lock();
    // A failed removal, or one whose screen has gone, shows nothing.
    if (!screen || !success) return;
    screen->reloadTags();
    showAlert(kPushServiceTitle, "The tag has been removed on the push service.");
  });
}

void DebugPushViewController::onSaveButtonTapped(ui::Button&) {
  const std::string name = deviceNameField_->text();
  // An empty name is ignored without an alert, unlike an invalid one.
  if (name.empty()) return;
  if (!isValidName(name)) return showError("Do not use any special characters.");
  // This completion captures nothing from the screen and only shows alerts, so it works after the
  // screen closes. The field keeps its text after success.
  store().updateDeviceName(name, [](bool success, const std::optional<zarn::Error>&) {
    if (success) {
      showAlert(kPushServiceTitle, "Successfully updated the device name.");
    } else {
      showError("Failed to update the device name.");
    }
  });
}

void DebugPushViewController::onTestPushToggleChanged(ui::Switch& sender) {
  const bool subscribe = sender.isOn();
  // subscribe is captured so the alert describes the request that was made, even if the switch
  // moves before the answer.
  store().subscribeTestPushChannel(subscribe, [subscribe](bool success, const std::optional<zarn::Error>&) {
    if (success) {
      showAlert(kPushServiceTitle, subscribe ? "Successfully subscribed" : "Successfully unsubscribed");
    } else {
      showError(subscribe ? "Failed to subscribe." : "Failed to unsubscribe.");
    }
  });
}

bool DebugPushViewController::textFieldShouldReturn(ui::TextField&) {
  // Return in either field dismisses the keyboard from both without adding or saving anything.
  tagTextField_->resignFirstResponder();
  deviceNameField_->resignFirstResponder();
  return true;
}

// The keyboard ---------------------------------------------------------------------------------------

void DebugPushViewController::keyboardWillAppear(const ns::Notification&) {
  auto weak = ns::weakFrom(this);
  // Example: a 568-point-tall view becomes 352 and is moved to origin 0,0. The table is then
  // fitted to the new bounds.
  ui::View::animateWithDuration(
      kKeyboardAnimationDuration,
      [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        const ui::Rect frame = screen->view()->frame();
        screen->view()->setFrame(ui::Rect(0, 0, frame.width(), frame.height() - kKeyboardHeight));
        screen->tableView_->setFrame(screen->view()->bounds());
      },
      [weak](bool) {
        auto screen = weak.lock();
        if (!screen) return;
        // When the animation finishes, the table scrolls the row chosen by which field has focus
        // to its bottom edge.
        const auto row = screen->tagTextField_->isFirstResponder() ? ui::IndexPath::forRow(0, kTagsSection)
                                                                   : ui::IndexPath::forRow(1, kTestChannelSection);
        screen->tableView_->scrollToRowAtIndexPath(row, ui::TableViewScrollPosition::Bottom, true);
      });
}

void DebugPushViewController::keyboardWillDisappear(const ns::Notification&) {
  auto weak = ns::weakFrom(this);
  ui::View::animateWithDuration(kKeyboardAnimationDuration, [weak] {
    auto screen = weak.lock();
    if (!screen) return;
    const double screenHeight = ui::Screen::mainScreen()->bounds().height();
    // The height is reset from the screen, not from the height before the keyboard appeared: a
    // 568-point screen gives 504.
    screen->view()->setFrame(ui::Rect(0, 0, screen->view()->frame().width(), screenHeight - 64));
    screen->tableView_->setFrame(screen->view()->bounds());
  });
}

// The table ----------------------------------------------------------------------------------------

int DebugPushViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  // The counts must match cellForRow. The tags section has one row per tag plus the entry row, so
  // it is never empty.
  switch (section) {
    case kTokenSection:
    case kCountrySection:
      return 1;
    case kTagsSection:
      return static_cast<int>(customPushTags_.size()) + 1;
    case kTestChannelSection:
      return 2;
    default:
      return 0;
  }
}

std::optional<std::string> DebugPushViewController::tableViewTitleForHeaderInSection(ui::TableView&, int section) {
  switch (section) {
    case kTokenSection:
      return "Push Token";
    case kCountrySection:
      return "Country Code";
    case kTagsSection:
      return "Current Push Tags";
    case kTestChannelSection:
      return "Test Channel";
    default:
      // Sections outside 0 to 3 get no header.
      return std::nullopt;
  }
}

std::optional<double> DebugPushViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                const ui::IndexPath& path) {
  return path.section == kTokenSection ? kTokenRowHeight : kRowHeight;
}

std::shared_ptr<ui::TableViewCell> DebugPushViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           const ui::IndexPath& path) {
  // With one shared identifier, a dequeued cell may come from any section, so text, accessory and
  // fields are cleared before filling.
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
  cell->textLabel()->setNumberOfLines(0);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->textLabel()->setText("");
  cell->setAccessoryView(nullptr);
  // A recycled row may still hold either field.
  for (const auto& field : {tagTextField_, deviceNameField_}) {
    // Only removed when it is in this cell's content view, so a field shown in another visible row
    // stays there.
    if (field->superview() == cell->contentView()) field->removeFromSuperview();
  }

  const double height = path.section == kTokenSection ? kTokenRowHeight : kRowHeight;
  switch (path.section) {
    case kTokenSection:
      // An absent token shows an empty row.
      cell->textLabel()->setText(store().getDeviceToken().value_or(""));
      break;
    case kCountrySection:
      cell->textLabel()->setText(store().getCountryCode());
      break;
    case kTagsSection:
      // Rows 0 to n-1 are tags and row n is the entry field. Example: with two tags, row 2 holds
      // the field and "Add".
      if (path.row < static_cast<int>(customPushTags_.size())) {
        cell->textLabel()->setText(customPushTags_[static_cast<std::size_t>(path.row)]);
        cell->setAccessoryView(makeButton("Delete", &DebugPushViewController::onDeleteButtonTapped));
      } else {
        placeField(*cell, tagTextField_, height);
        cell->setAccessoryView(makeButton("Add", &DebugPushViewController::onAddButtonTapped));
      }
      break;
    case kTestChannelSection:
      if (path.row == 0) {
        cell->textLabel()->setText("Subscribe to Test Channel");
        // The same switch object is reused whenever this row is shown, so it keeps its state
        // across reloads.
        cell->setAccessoryView(testPushToggle_);
      } else {
        placeField(*cell, deviceNameField_, height);
        cell->setAccessoryView(makeButton("Save", &DebugPushViewController::onSaveButtonTapped));
      }
      break;
    default:
      break;
  }
  return cell;
}

void DebugPushViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  // The selection is cleared at once; rows act only through their controls.
  table.deselectRowAtIndexPath(path, true);
}
