/*
 * Runs the one-time screen after a sign-in as a grouped table. A header holds two title lines
 * whose message depends on messageType_, and each suggestion gets a section of one row: TV only
 * when the host allows it, then videos, then Twitter. A footer holds a get-started button.
 * suggestionForSection maps a section number to its suggestion, and the row texts, the row button
 * and row selection all go through it, so the section order is kept there alone. Every way out
 * goes through closeFlowAndOpen, which closes the flow before it opens the chosen step, and
 * viewDidAppear records in the session that the screen has been shown.
 */
#include "Classes/signin/ZarnPostLoginViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/interface/ViewGeometry.h"
#include "Classes/screens/BaseScreenHost.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/UrlOpener.h"
#include "Classes/signin/LabelWithLineSpacing.h"
#include "Classes/signin/SignInStyle.h"
#include "Classes/signin/TitleLine.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"

namespace {

using Suggestion = ZarnPostLoginViewController::Suggestion;
using zarn::signin::heavyFont;

// Reuse identifier shared by every row, since all rows have the same layout.
constexpr char kCellIdentifier[] = "post_login_cell";
constexpr ui::Float kRowHeight = 80;
constexpr ui::Float kSectionHeaderHeight = 5;
// How far the header ends above the message label's bottom.
constexpr ui::Float kHeaderTrim = 25;
constexpr ui::Float kCellInset = 10;
constexpr ui::Float kRowTextMaxHeight = 25;

// The three localisation keys of one row: its title, its message and its button label.
struct SuggestionTexts {
  const char* titleKey;
  const char* messageKey;
  const char* buttonKey;
};

SuggestionTexts textsOf(Suggestion suggestion) {
  switch (suggestion) {
    case Suggestion::TV:
      return {"registartion_watch_zarn_tv", "registartion_watch_zarn_tv_message", "registartion_watch_now"};
    case Suggestion::Videos:
      return {"registration_browse_videos", "registration_browse_videos_message", "registration_get_started"};
    case Suggestion::Twitter:
      return {"registration_follow_twitter", "registration_follow_twitter_message", "registration_follow"};
  }
  return {"", "", ""};
}

// Opens a suggestion's step once the flow has closed.
void openStep(Suggestion suggestion) {
  switch (suggestion) {
    case Suggestion::TV:
      zarn::UrlOpener::sharedOpener().openURL("zarn://tv/0");
      break;
    case Suggestion::Videos:
      zarn::UrlOpener::sharedOpener().openURL("zarn://videos");
      break;
    case Suggestion::Twitter:
      zarn::navigator()->showFollowTwitter();
      break;
  }
}

// The caller finds the label again through its tag, so the tag has to be unique within the cell's
// content view.
std::shared_ptr<ui::Label> addRowLabel(ui::View& container, int tag, const ui::Font& font) {
  auto label = ui::Label::create();
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextColor(ui::Color::blackColor());
  label->setFont(font);
  label->setTag(tag);
  container.addSubview(label);
  return label;
}

}  // namespace

// With withTV_, section 0 is TV and the remaining sections shift down by one: with TV, sections 0,
// 1 and 2 give TV, Videos and Twitter; without it, 0 and 1 give Videos and Twitter. Any other
// number gives nullopt.
std::optional<Suggestion> ZarnPostLoginViewController::suggestionForSection(int section) const {
  if (withTV_) {
    if (section == 0) return Suggestion::TV;
    section -= 1;
  }
  if (section == 0) return Suggestion::Videos;
  if (section == 1) return Suggestion::Twitter;
  return std::nullopt;
}

void ZarnPostLoginViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto page = view();
  page->setBackgroundColor(zarn::signin::pageGrey());
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
  ui::Application::sharedApplication().setStatusBarHidden(false);
  // Read before the table is built, because numberOfSectionsInTableView and suggestionForSection
  // both depend on it.
  withTV_ = BaseScreenHost::current()->isZarnTVLegit();

  const ui::Float width = page->bounds().width();
  tableView_ = ui::TableView::create(page->bounds(), ui::TableViewStyle::Grouped);
  tableView_->setRowHeight(kRowHeight);
  tableView_->setBackgroundColor(ui::Color::clearColor());
  tableView_->setBackgroundView(nullptr);
  // shared_from_this needs the screen to be owned by a shared_ptr before the view loads, which
  // create provides.
  auto self = std::static_pointer_cast<ZarnPostLoginViewController>(shared_from_this());
  tableView_->setDelegate(self);
  tableView_->setDataSource(self);
  // makeHeader sets titleLabel_ and messageLabel_, and the fade-in at the end of this method uses
  // them, so the header has to be built first.
  tableView_->setTableHeaderView(makeHeader(width));
  tableView_->setTableFooterView(makeFooter(width));
  page->addSubview(tableView_);

  zarn::signin::fadeInTitleLines(titleLabel_, messageLabel_, 0.3);
}

std::shared_ptr<ui::View> ZarnPostLoginViewController::makeHeader(ui::Float width) {
  using zarn::signin::TitleColour;
  using zarn::signin::TitleFrame;
  auto header = ui::View::create(ui::Rect(0, 0, width, 0));
  header->setBackgroundColor(ui::Color::clearColor());
  // The opener sets messageType_ before the view loads; kAfterLogin picks message 1, and any other
  // value picks message 0.
  const char* messageKey =
      messageType_ == kAfterLogin ? "registration_post_login_message_1" : "registration_post_login_message_0";
  titleLabel_ = zarn::signin::addTitleLine(*header, ns::localizedString("registration_thanks"), TitleColour::First,
                                           width, zarn::signin::kFirstTitleTop);
  messageLabel_ = zarn::signin::addTitleLine(
      *header, ns::localizedString(messageKey), TitleColour::Second, width,
      zarn::height(*titleLabel_) - zarn::signin::kTitleOverlap + zarn::signin::kFirstTitleTop, TitleFrame::Loose);
  // The header ends kHeaderTrim above the message label's bottom, so a label ending at 180 gives a
  // 155-point header and the first section starts there.
  zarn::setHeight(*header, zarn::bottom(*messageLabel_) - kHeaderTrim);
  return header;
}

std::shared_ptr<ui::View> ZarnPostLoginViewController::makeFooter(ui::Float width) {
  footerButton_ = ui::Button::create();
  footerButton_->setBackgroundImage(ui::Image::imageNamed("gray_cancel_button"), ui::ControlStateNormal);
  footerButton_->setTitle(ns::uppercased(ns::localizedString("registration_get_started")), ui::ControlStateNormal);
  footerButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  footerButton_->titleLabel()->setFont(heavyFont(16));
  footerButton_->sizeToFit();
  // The footer button takes the same path as maybe-later and closes the flow without opening a
  // step.
  footerButton_->addTarget(this, ns::bindWeak(weak_from_this(), &ZarnPostLoginViewController::onMaybeButtonTapped),
                           ui::ControlEventTouchUpInside);
  // The button sits 20 points from the footer's top, and the footer is the button's height plus
  // 40, which leaves 20 points below it as well.
  zarn::setOrigin(*footerButton_, ui::Point{(width - zarn::width(*footerButton_)) / 2, 20});
  auto footer = ui::View::create(ui::Rect(0, 0, width, zarn::height(*footerButton_) + 40));
  footer->addSubview(footerButton_);
  return footer;
}

void ZarnPostLoginViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Resetting the frame on every appearance keeps the table matched to the view's current bounds
  // rather than the bounds it had at load.
  tableView_->setFrame(view()->bounds());
  AnalyticsManager::defaultManager().logEmailSignupSuccessView();
}

void ZarnPostLoginViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  // Recorded only once the screen has actually appeared, not when it is built or pushed.
  ZMSession::sharedInstance().setHasShownPostLoginScreen(true);
}

// ---- Leaving ----

void ZarnPostLoginViewController::onMaybeButtonTapped() { closeFlowAndOpen(std::nullopt); }

void ZarnPostLoginViewController::onButtonTapped(ui::Button& button) {
  // The button's row decides, whatever section number it carries.
  for (ui::View* view = button.superview().get(); view; view = view->superview().get()) {
    // Cells are reused, so the table's current index path for the enclosing cell, rather than
    // anything set when the button was created, tells which suggestion was tapped.
    if (const auto* cell = dynamic_cast<ui::TableViewCell*>(view)) {
      if (const auto path = tableView_->indexPathForCell(*cell)) {
        closeFlowAndOpen(suggestionForSection(path->section));
        return;
      }
      // A cell with no index path ends the search, and the flow closes without a step, as it does
      // when no cell encloses the button.
      break;
    }
  }
  closeFlowAndOpen(std::nullopt);
}

// Without a navigation controller nothing happens, not even the step. A presented flow is
// dismissed, and the step opens in the dismissal's completion. On a stack of the application, the
// stack is popped to its root and the step opens at once, without waiting for the pop to finish.
void ZarnPostLoginViewController::closeFlowAndOpen(std::optional<Suggestion> suggestion) {
  auto nav = navigationController();
  if (!nav) return;
  // The suggestion is captured by value, so the closure still works after the screen is gone.
  auto then = [suggestion] {
    if (suggestion) openStep(*suggestion);
  };
  if (nav->presentingViewController()) {
    nav->dismissViewControllerAnimated(true, then);
  } else {
    nav->popToRootViewControllerAnimated(true);
    then();
  }
}

// ---- The table ----

int ZarnPostLoginViewController::numberOfSectionsInTableView(ui::TableView&) { return withTV_ ? 3 : 2; }

// Each section has exactly one row, so the section number alone picks the suggestion.
int ZarnPostLoginViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

// The fixed 5-point header and its empty view make the gap between the cards.
std::optional<double> ZarnPostLoginViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
  return kSectionHeaderHeight;
}

std::shared_ptr<ui::View> ZarnPostLoginViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
  return ui::View::create();
}

std::shared_ptr<ui::TableViewCell> ZarnPostLoginViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  // The setup inside the if runs once for each new cell; the texts below are set on every call, so
  // a reused cell gets the texts of its new section.
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The white card is inset kCellInset on each side, so a 320-point cell gets a 300-point card
    // starting at x = 10.
    auto background =
        ui::View::create(ui::Rect(kCellInset, 0, zarn::width(*cell) - 2 * kCellInset, zarn::height(*cell)));
    background->setBackgroundColor(ui::Color::whiteColor());
    cell->setBackgroundView(background);
    auto content = cell->contentView();
    addRowLabel(*content, kRowTitleTag, heavyFont(16));
    addRowLabel(*content, kRowMessageTag, ui::Font::fontWithName("ProximaNovaA-Light", 12));
    auto button = ui::Button::create();
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    button->setTitleColor(zarn::signin::cyan(), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
    button->titleLabel()->setFont(heavyFont(12));
    button->setTag(kRowButtonTag);
    // The action holds the screen only weakly, so a cell the table keeps does not keep the screen
    // alive; the cast skips a sender that is not a button.
    button->addTarget(
        this,
        [weak = std::weak_ptr<ZarnPostLoginViewController>(
             std::static_pointer_cast<ZarnPostLoginViewController>(shared_from_this()))](ui::Control& sender) {
          const auto self = weak.lock();
          auto* tapped = dynamic_cast<ui::Button*>(&sender);
          if (self && tapped) self->onButtonTapped(*tapped);
        },
        ui::ControlEventTouchUpInside);
    content->addSubview(button);
  }
  const auto suggestion = suggestionForSection(path.section);
  // A section with no suggestion gets the cell as it is, with whatever texts it held before, or
  // none.
  if (!suggestion) return cell;
  const SuggestionTexts texts = textsOf(*suggestion);
  auto content = cell->contentView();
  auto title = std::dynamic_pointer_cast<ui::Label>(content->viewWithTag(kRowTitleTag));
  auto message = std::dynamic_pointer_cast<ui::Label>(content->viewWithTag(kRowMessageTag));
  auto button = std::dynamic_pointer_cast<ui::Button>(content->viewWithTag(kRowButtonTag));
  // Texts are measured inside the content width minus both insets and no more than 25 points of
  // height.
  const ui::Size room(zarn::width(*content) - 2 * kCellInset, kRowTextMaxHeight);

  title->setText(ns::uppercased(ns::localizedString(texts.titleKey)));
  title->setFrame(ui::Rect(ui::Point{kCellInset, kCellInset}, ui::sizeWithFont(title->text(), title->font(), room)));
  message->setText(ns::localizedString(texts.messageKey));
  message->setFrame(ui::Rect(ui::Point{kCellInset, zarn::height(*title) + 15},
                             ui::sizeWithFont(message->text(), message->font(), room)));
  button->setTitle(ns::localizedString(texts.buttonKey), ui::ControlStateNormal);
  button->sizeToFit();
  // Rows stack from the title's height: a 20-point title and a 15-point message put the message at
  // y = 35 and the button at y = 20 + 15 + 15 + 5 = 55.
  zarn::setOrigin(*button, ui::Point{kCellInset, zarn::height(*title) + 15 + zarn::height(*message) + 5});
  return cell;
}

// Tapping anywhere in the row does the same as its button; sections with no suggestion are
// ignored.
void ZarnPostLoginViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const auto suggestion = suggestionForSection(path.section);
  if (!suggestion) return;
  closeFlowAndOpen(suggestion);
}
