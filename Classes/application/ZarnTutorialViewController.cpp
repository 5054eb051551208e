/*
 * Builds a paged tutorial from the panels() table. viewDidLoad makes a horizontally paging scroll
 * view that fills the view and a page indicator that ignores touches. contructPages then lays each
 * panel side by side at multiples of the scroll view's width, with a picture, localized text and a
 * bottom button. The indicator follows the panel in two ways: a button tap pages forward and sets
 * it, and the end of a swipe derives the page from the content offset. The last panel's button
 * restores the status bar and dismisses the tutorial, opening the app delegate's sign-in screen
 * when the session calls for it.
 */
#include "Classes/application/ZarnTutorialViewController.h"

#include <algorithm>

#include "Classes/application/ZarnAppDelegate.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace {

constexpr const char* kRegularFont = "ProximaNovaA-Regular";
constexpr const char* kBoldFont = "ProximaNovaA-Bold";

// A clear, black, centred label of any number of lines, sized to its text within the view's width
// less 40 points and at most 200 points high, centred horizontally in a view `viewWidth` wide.
std::shared_ptr<ui::Label> tutorialLabel(const std::string& text, const ui::Font& font, double viewWidth) {
  auto label = ui::Label::create();
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextColor(ui::Color::blackColor());
  label->setFont(font);
  label->setNumberOfLines(0);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(text);
  const ui::Size constraint{viewWidth - 40, ZarnTutorialViewController::kTextMaxHeight};
  ui::Size size = ui::sizeWithFont(text, font, constraint);
  size.height = std::min(size.height, ZarnTutorialViewController::kTextMaxHeight);
  // The label starts at y 0; callers place it vertically with setCenter or placeTop.
  label->setFrame(ui::Rect((viewWidth - size.width) / 2, 0, size.width, size.height));
  return label;
}

// Moves only the frame's top edge, keeping its x and its size.
void placeTop(ui::View& view, double top) {
  ui::Rect frame = view.frame();
  frame.origin.y = top;
  view.setFrame(frame);
}

}  // namespace

// Entries are in page order; contructPages reads panels()[i] for every i below kPageCount, so the
// table needs at least that many entries.
const std::vector<ZarnTutorialViewController::Panel>& ZarnTutorialViewController::panels() {
  static const std::vector<Panel> table = {
      {"tutorial_0.png", "tutorial_page0_instructions", "tutorial_page0_button_title"},
      {"tutorial_1.png", "tutorial_page1_instructions", "tutorial_page1_button_title"},
      {"tutorial_2.png", "tutorial_page2_instructions", "tutorial_page2_button_title"},
      {"tutorial_3.png", "tutorial_page3_instructions", "tutorial_page3_button_title"},
  };
  return table;
}

void ZarnTutorialViewController::viewDidLoad() {
  pages_.clear();
  const ui::Rect bounds = view()->bounds();
  scrollView_ = ui::ScrollView::create(bounds);
  // A content width of one view width per panel makes each paging stop land on a panel. At 320
  // points wide, panel i starts at 320 × i.
  scrollView_->setContentSize(ui::Size{bounds.size.width * kPageCount, bounds.size.height});
  scrollView_->setPagingEnabled(true);
  // The end-of-scroll callbacks below arrive through this delegate.
  scrollView_->setScrollDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setBackgroundColor(ui::Color::rgb255(239, 239, 239));
  view()->addSubview(scrollView_);

  pageControl_ = ZarnPageControl::create(ui::Rect(0, 0, 60, 20));
  // The 60 × 20 indicator is centred across the scroll view's width at the fixed height
  // kPageControlCentreY.
  pageControl_->setCenter(ui::Point{scrollView_->frame().size.width / 2, kPageControlCentreY});
  pageControl_->setNumberOfPages(kPageCount);
  pageControl_->setAccessibilityLabel(ns::localizedString("Tutorial_Pages_Label"));
  // The dots show the panel on show and move only with it (the button, a swipe): a tap on them
  // would move them alone.
  pageControl_->setUserInteractionEnabled(false);
  view()->addSubview(pageControl_);
  // Goes through ZarnPageControl, so updateDots also runs.
  pageControl_->setCurrentPage(0);

  // Runs last because it reads the scroll view's frame.
  contructPages();
}

void ZarnTutorialViewController::viewWillAppear(bool animated) {
  ui::Application::sharedApplication().setStatusBarHidden(true, true);
  // With the status bar hidden, the view is stretched to the whole screen, and the scroll view and
  // its content width are recomputed from the new bounds.
  view()->setFrame(ui::Screen::mainScreen()->bounds());
  scrollView_->setFrame(view()->bounds());
  const ui::Size size = view()->bounds().size;
  scrollView_->setContentSize(ui::Size{size.width * kPageCount, size.height});
}

void ZarnTutorialViewController::contructPages() {
  // Cleared so that a button's position in buttons_ equals its page number.
  buttons_.clear();
  const double width = scrollView_->frame().size.width;
  const double height = scrollView_->frame().size.height;
  const double viewWidth = view()->bounds().size.width;
  const ui::Font textFont = ui::Font::fontWithName(kRegularFont, 18);

  for (int i = 0; i < kPageCount; ++i) {
    const Panel& panel = panels()[i];
    auto page = ui::View::create(ui::Rect(i * width, 0, width, height));

    auto picture = ui::ImageView::withImageNamed(panel.topImage);
    picture->setFrame(ui::Rect(ui::Point{}, picture->frame().size));
    picture->setUserInteractionEnabled(true);
    page->addSubview(picture);

    auto text = tutorialLabel(ns::localizedString(panel.tutorialText), textFont, viewWidth);
    // Centring at half its height below kTextTop puts the text's top edge at kTextTop.
    text->setCenter(ui::Point{viewWidth / 2, text->frame().size.height / 2 + kTextTop});
    page->addSubview(text);

    // On the first panel a larger title sits at kTitleTop, and the text moves 20 points below the
    // title. The subtitle goes 20 points below the text: with a 41-point title, the text's top is
    // kTitleTop + 61.
    if (i == 0) {
      auto title = tutorialLabel(ns::localizedString("tutorial_page0_title"), ui::Font::fontWithName(kRegularFont, 34),
                                 viewWidth);
      title->setCenter(ui::Point{viewWidth / 2, title->frame().size.height / 2 + kTitleTop});
      page->addSubview(title);
      placeTop(*text, kTitleTop + title->frame().size.height + 20);
      auto subtitle = tutorialLabel(ns::localizedString("tutorial_page0_subtitle"),
                                    ui::Font::fontWithName(kBoldFont, 18), viewWidth);
      placeTop(*subtitle, text->frame().maxY() + 20);
      page->addSubview(subtitle);
    }
    scrollView_->addSubview(page);

    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTitleColor(ui::Color::rgb255(168, 167, 171));
    const auto background = ui::Image::imageNamed("tutorial_start_button.png");
    // Caps of 8 points left and 7 right let the image stretch to any width; with no image the
    // button has no background.
    button->setBackgroundImage(background ? background->resizableImage(ui::EdgeInsets{0, 8, 0, 7}) : nullptr);
    const std::string title = ns::localizedString(panel.buttonTitle);
    button->setTitle(title);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    const ui::Font buttonFont = ui::Font::fontWithName(kRegularFont, 16);
    button->titleLabel()->setFont(buttonFont);
    const double imageHeight = ui::sizeForControl(background).height;
    const double titleWidth = ui::sizeWithFont(title, buttonFont, ui::Size{200, imageHeight}).width;
    // The width is the title's measured width plus 20, but never below kButtonMinWidth. For
    // example, a 150-point title gives 170 when that exceeds the minimum, and on a 320-point page
    // the button starts at x = 75, resting on the bottom edge at the image's height.
    const double buttonWidth = std::max(titleWidth + 20, kButtonMinWidth);
    button->setFrame(ui::Rect((width - buttonWidth) / 2, height - imageHeight, buttonWidth, imageHeight));
    page->addSubview(button);
    // Bound weakly, so a tap after the controller is gone does nothing.
    button->addTarget(this, ns::bindWeak(weak_from_this(), &ZarnTutorialViewController::onStartButtonTapped),
                      ui::ControlEventTouchUpInside);
    buttons_.push_back(button);
  }
}

void ZarnTutorialViewController::onStartButtonTapped(ui::Button& sender) {
  // The panel is the one whose button was touched: quick swipes that interrupt each other's
  // deceleration may leave the dots behind the panel on show.
  const auto own =
      std::find_if(buttons_.begin(), buttons_.end(), [&sender](const auto& b) { return b.get() == &sender; });
  // A sender that is not among buttons_ falls back to the page the dots show.
  const int page = own != buttons_.end() ? static_cast<int>(own - buttons_.begin()) : pageControl_->currentPage();
  pageControl_->setCurrentPage(page);
  // Pages 0 to 2 scroll animated to the next panel and move the dots with it; from page 1 the
  // offset becomes 2 × width and the dots show 2. Page 3 or above ends the tutorial.
  if (page <= 2) {
    scrollView_->setContentOffset(ui::Point{(page + 1) * scrollView_->frame().size.width, 0}, true);
    pageControl_->setCurrentPage(page + 1);
    return;
  }
  auto& session = ZMSession::sharedInstance();
  // The sign-in screen follows only when all three hold: never signed in, not signed in now, and a
  // long time since the last sign-out.
  const bool shouldSignIn =
      !session.hasEverLoggedInBefore() && !session.isLoggedIntoZARN() && session.beenLongTimeSinceLastLogout();
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
  if (shouldSignIn) {
    // Dismissed without animation, then the sign-in screen is opened in the completion; nothing
    // opens when the shared delegate is not a ZarnAppDelegate.
    dismissViewControllerAnimated(false, [] {
      if (const auto delegate = ZarnAppDelegate::current()) delegate->showLoginScreen();
    });
  } else {
    dismissViewControllerAnimated(true);
  }
}

void ZarnTutorialViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  // Paging leaves the offset on exact multiples of the width.
  const double x = scrollView.contentOffset().x;
  const double width = scrollView.frame().size.width;
  int page = 3;
  if (x == 0) {
    page = 0;
  } else if (x == width) {
    page = 1;
  } else if (x == 2 * width) {
    page = 2;
  }
  pageControl_->setCurrentPage(page);
}

void ZarnTutorialViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  // When the drag stops dead no deceleration follows, and so no end-of-deceleration callback
  // comes; the dots are updated here instead.
  if (!willDecelerate) scrollViewDidEndDecelerating(scrollView);
}

bool ZarnTutorialViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  // Both portrait orientations are allowed and neither landscape one.
  return orientation == ui::InterfaceOrientation::Portrait ||
         orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}
