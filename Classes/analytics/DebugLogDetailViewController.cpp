/*
 * Builds the detail view: the entry's date becomes the title and its text goes in a non-editable
 * text view that fills the root view and resizes with it. A missing member shows as an empty
 * string.
 */
#include "Classes/analytics/DebugLogDetailViewController.h"

#include "Classes/analytics/DebugLogsViewController.h"
#include "platform/ui/Color.h"

void DebugLogDetailViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setTitle(ns::stringForKey(log_, kDebugDataKeyLogDate).value_or(""));
  textView_ = ui::TextView::create(view()->bounds());
  textView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  textView_->setBackgroundColor(ui::Color::whiteColor());
  textView_->setTextColor(ui::Color::blackColor());
  textView_->setEditable(false);
  textView_->setText(ns::stringForKey(log_, kDebugDataKeyLog).value_or(""));
  view()->addSubview(textView_);
}
