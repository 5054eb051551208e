#include "Classes/browse/InAppBrowser.h"

#include "Classes/shell/ModalWebViewController.h"
#include "Classes/shell/RootNavigationController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/URL.h"
#include "platform/ui/NavigationItem.h"

namespace zarn {

bool isWebLink(const std::string& url) {
  const auto parsed = ns::URL::parse(url);
  if (!parsed) return false;
  const std::string scheme = ns::asciiLowercased(parsed->scheme());
  return scheme == "http" || scheme == "https";
}

std::shared_ptr<ui::NavigationController> inAppBrowser(const std::string& url, std::function<void()> close) {
  if (!isWebLink(url)) {
    ns::log("Not a web link, not opened: " + url);
    return nullptr;
  }
  auto page = ModalWebViewController::create();
  page->openURL(url);
  auto nav = RootNavigationController::create(page);
  nav->navigationBar()->setBarStyle(ui::BarStyle::Black);
  // The button's handler owns the close callback; an empty callback makes Done do nothing.
  auto done = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Done, page.get(),
                                                [close = std::move(close)](ui::BarButtonItem&) {
                                                  if (close) close();
                                                });
  done->setStyle(ui::BarButtonItemStyle::Bordered);
  page->navigationItem()->setLeftBarButtonItem(done);
  return nav;
}

}  // namespace zarn
