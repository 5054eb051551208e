#pragma once
// The in-app browser as the artist page and the tour dates open it: the page of `url` at the root
// of a portrait navigation stack with a black bar and, on its left, a bordered Done button that
// runs `close`. Only http and https pages reach it; anything else is dropped with a log line and
// gives nothing, so that a link never leaves the application through here.

#include <functional>
#include <memory>
#include <string>

namespace ui {
class NavigationController;
}

namespace zarn {

bool isWebLink(const std::string& url);
std::shared_ptr<ui::NavigationController> inAppBrowser(const std::string& url, std::function<void()> close);

}  // namespace zarn
