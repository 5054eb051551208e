#pragma once
// A two-item segmented control drawn by hand: two titles (bold system font 14; white when selected,
// grey 0.76 otherwise) on a "cell_bg.png" pattern with a 1-point black border, split by a grey
// divider. Every touch selects the touched half and sends the action, even when the selection did
// not change. Built without both titles it keeps none and draws only its background.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace zarn {

class ZarnSegmentedControl : public ui::View {
public:
  using Action = std::function<void(ZarnSegmentedControl& sender)>;

  ZarnSegmentedControl(ui::Rect frame, std::optional<std::string> item1, std::optional<std::string> item2);
  static std::shared_ptr<ZarnSegmentedControl> create(ui::Rect frame, std::optional<std::string> item1,
                                                      std::optional<std::string> item2) {
    return std::make_shared<ZarnSegmentedControl>(frame, std::move(item1), std::move(item2));
  }

  // The target is held weakly; an expired (absent) target is ignored. The action runs only while
  // the target lives.
  void setTarget(std::weak_ptr<void> target, Action action);

  unsigned selectedSegmentIndex() const { return selectedSegmentIndex_; }
  // Redraws only when the value changes.
  void setSelectedSegmentIndex(unsigned index);
  double dividerWidth() const { return 1; }
  std::shared_ptr<ui::Image> backgroundPatternImage() const { return pattern_; }
  const std::optional<std::string>& title1() const { return title1_; }
  const std::optional<std::string>& title2() const { return title2_; }

  void drawRect(const ui::Rect& rect) override;
  // A person's touch selects the half it lands on as the finger goes down.
  void touchesBegan(const ui::Touch& touch) override;
  void touchesMoved(const ui::Touch&) override {}
  void touchesEnded(const ui::Touch&) override {}
  void touchesCancelled(const ui::Touch&) override {}

private:
  std::weak_ptr<void> target_;
  Action action_;
  unsigned selectedSegmentIndex_ = 0;
  std::optional<std::string> title1_;
  std::optional<std::string> title2_;
  std::shared_ptr<ui::Image> pattern_;
};

}  // namespace zarn
