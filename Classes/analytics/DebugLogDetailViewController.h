#pragma once
// One debug log entry in full: its date as the title, its text in a read-only text view (black on
// white) that fills the screen. Nothing in the application opens it yet.

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

class DebugLogDetailViewController : public ui::ViewController {
public:
  explicit DebugLogDetailViewController(ns::Value log) : log_(std::move(log)) {}
  // initWithLog: an entry as the log list holds them (DebugLogsViewController.h).
  static std::shared_ptr<DebugLogDetailViewController> initWithLog(ns::Value log) {
    return std::make_shared<DebugLogDetailViewController>(std::move(log));
  }

  void viewDidLoad() override;

  const ns::Value& log() const { return log_; }
  std::shared_ptr<ui::TextView> textView() const { return textView_; }

private:
  ns::Value log_;
  std::shared_ptr<ui::TextView> textView_;
};
