#pragma once
// The pass that runs pending layouts and displays on the main run loop, once per run-loop turn in
// which something asked for one (setNeedsLayout / setNeedsDisplay).

#include <memory>
#include <vector>

namespace ui {

class View;

class UpdateCycle {
public:
  static UpdateCycle& shared();
  void scheduleLayout(const std::shared_ptr<View>& view);
  void scheduleDisplay(const std::shared_ptr<View>& view);
  // Runs every pending layout, then every pending display (also what those ask for, bounded).
  void run();

private:
  void schedulePass();
  std::vector<std::weak_ptr<View>> layouts_;
  std::vector<std::weak_ptr<View>> displays_;
  bool scheduled_ = false;
};

}  // namespace ui
