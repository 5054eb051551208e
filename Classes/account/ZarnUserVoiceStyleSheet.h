#pragma once
// The application's colours for the feedback widget: white backgrounds, black texts, blue links
// and a dark grey navigation bar.

#include "platform/vendor/feedback/FeedbackWidget.h"

class ZarnUserVoiceStyleSheet : public feedback::StyleSheet {
public:
  ui::Color backgroundColor() override { return ui::Color::whiteColor(); }
  ui::Color tableViewHeaderColor() override { return ui::Color::whiteColor(); }
  ui::Color primaryTextColor() override { return ui::Color::blackColor(); }
  ui::Color secondaryTextColor() override { return ui::Color::blackColor(); }
  ui::Color linkTextColor() override { return ui::Color::blueColor(); }
  ui::Color labelTextColor() override { return ui::Color::blackColor(); }
  ui::Color navigationBarTintColor() override { return ui::Color::darkGrayColor(); }
};
