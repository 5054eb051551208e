#pragma once
// A tour date's own screen, with no content yet: it reports its opening and shows the status bar.
// Nothing opens it.

#include <memory>

#include "platform/ui/ViewController.h"

class TourDetailViewController : public ui::ViewController {
public:
  static std::shared_ptr<TourDetailViewController> create() { return std::make_shared<TourDetailViewController>(); }
  void viewWillAppear(bool animated) override;
};
