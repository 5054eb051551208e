#pragma once
// The Google+ entry of the system share sheet. The sheet hands it the share text and the share
// link (in that order); performing it starts the share manager's Google+ sender with that link and
// no blocks. It never reports its own end to the sheet: the sender closes the sheet on the phone.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ActivityViewController.h"

class ZMGooglePlusActivity : public ui::Activity {
public:
  std::string activityType() const override;
  std::string activityTitle() const override { return "Google Plus"; }
  std::shared_ptr<ui::Image> activityImage() const override;
  bool canPerformWithActivityItems(const std::vector<ns::Value>&) const override { return true; }
  void prepareWithActivityItems(const std::vector<ns::Value>& items) override { items_ = items; }
  void performActivity() override;

  const std::vector<ns::Value>& items() const { return items_; }

private:
  std::vector<ns::Value> items_;
};
