/*
 * Gives navigation bars a background image. Newer systems use the bar's own background image;
 * older ones get a tagged image view, kept at the back by a process-wide ordering hook.
 */
#include "Classes/shell/NavigationBarBackground.h"

#include "Classes/model/SystemVersion.h"
#include "Classes/shell/ShellTags.h"
#include "platform/ui/ImageView.h"

namespace zarn {

namespace {

std::shared_ptr<ui::View> taggedBackground(const ui::NavigationBar& bar) {
  for (const auto& subview : bar.subviews()) {
    if (subview->tag() == kNavigationBarBackgroundTag) return subview;
  }
  return nullptr;
}

}  // namespace

void installNavigationBarBackgroundOrdering() {
  // Installed again at every use: the hook goes with the singletons between tests.
  ui::NavigationBar::setSubviewOrderHook([](ui::NavigationBar& bar) {
    // Bars without the tagged view are left as they are.
    if (auto background = taggedBackground(bar)) bar.sendSubviewToBack(background);
  });
}

void setBackgroundImage(ui::NavigationBar& bar, std::shared_ptr<ui::Image> image) {
  installNavigationBarBackgroundOrdering();
  if (systemIsAtLeast5()) {
    bar.setBackgroundImage(std::move(image), ui::BarMetrics::Default);
    return;
  }
  // A bar that already has the tagged view keeps its first image.
  if (taggedBackground(bar)) return;
  auto background = ui::ImageView::withImage(std::move(image));
  background->setTag(kNavigationBarBackgroundTag);
  bar.insertSubview(background, 0);
}

}  // namespace zarn
