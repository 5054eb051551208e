/*
 * Runs the playlist title editor. viewDidLoad makes two rounded text fields and adds only the
 * title field to the black view. viewWillAppear fills both fields from the playlist, disables the
 * commit item and focuses the title after a short timer. Each edit then enables the commit item
 * while the title is not empty.
 */
#include "Classes/screens/PlaylistAddViewController.h"

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationItem.h"

std::shared_ptr<ui::TextField> PlaylistAddViewController::makeField(double y, const char* placeholderKey) {
  // The frame is fixed at 300 wide and starts at x 10; only y differs between the fields.
  auto field = std::make_shared<ui::TextField>(ui::Rect(10, y, 300, 40));
  field->setFont(ui::Font::systemFontOfSize(18));
  field->setTextColor(ui::Color::blackColor());
  field->setPlaceholder(ns::localizedString(placeholderKey));
  field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  field->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
  field->setClearButtonMode(ui::TextFieldViewMode::Always);
  field->setKeyboardAppearance(ui::KeyboardAppearance::Alert);
  // The fields belong to this screen's view, so the screen outlives every change they report.
  field->addTarget(
      this, [this](ui::Control& sender) { textFieldDidChange(static_cast<ui::TextField&>(sender)); },
      ui::ControlEventEditingChanged);
  return field;
}

void PlaylistAddViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  titleField_ = makeField(26, "playlist_add_new_title");
  descriptionField_ = makeField(96, "playlist_add_new_placeholder");
  view()->addSubview(titleField_);
  view()->setBackgroundColor(ui::Color::blackColor());
}

void PlaylistAddViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // With no playlist, or no title, the text is empty, so a new playlist starts blank.
  titleField_->setText(playlist_ ? playlist_->title().value_or("") : "");
  descriptionField_->setText(playlist_ ? playlist_->playlistDescription().value_or("") : "");
  // The commit item is disabled on each appear even when the filled-in title is not empty; only an
  // edit enables it again.
  if (const auto commit = navigationItem()->rightBarButtonItem()) commit->setEnabled(false);
  // The timer holds the field weakly, so a field that is gone before kFocusDelay (0.05 s) ends is
  // not focused; the handle is kept in focusTimer_.
  const std::weak_ptr<ui::TextField> field = titleField_;
  focusTimer_ =
      ns::Timer::scheduledTimer(kFocusDelay, false, ns::bindWeak(field, &ui::TextField::becomeFirstResponder));
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

void PlaylistAddViewController::textFieldDidChange(ui::TextField&) {
  if (const auto commit = navigationItem()->rightBarButtonItem()) commit->setEnabled(!titleField_->text().empty());
}
