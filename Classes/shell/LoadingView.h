#pragma once
// A small rounded badge (corner radius 8, black at alpha 0.8) with a turning white activity
// indicator centred at (20, H/2) and the localised "process_Loading" beside it (bold system font 14,
// white). The owner shows, hides and removes it.

#include <memory>

#include "platform/ui/Controls.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace zarn {

class LoadingView : public ui::View {
public:
  explicit LoadingView(ui::Rect frame);
  static std::shared_ptr<LoadingView> create(ui::Rect frame) { return std::make_shared<LoadingView>(frame); }

  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator() const { return indicator_; }
  std::shared_ptr<ui::Label> label() const { return label_; }

private:
  std::shared_ptr<ui::ActivityIndicatorView> indicator_;
  std::shared_ptr<ui::Label> label_;
};

}  // namespace zarn
