#pragma once
// What the tests of the playlists screen and a playlist's screen share: the application around a
// list screen (the internet up unless a test takes it down, no menu container, no TV channel),
// the audience-measurement events sent, the bar items of a screen and the videos of a playlist.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/screens/BaseScreenHost.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"
#include "platform/vendor/measurement/AudienceMeasurement.h"
#include "platform/vendor/usage/UsageAnalytics.h"

namespace zarn::test {

struct ListScreenHost : BaseScreenHost {
  bool reachable = true;
  bool isInternetReachable() override { return reachable; }
  void hideQXAlertModalView() override {}
  std::shared_ptr<TVBarHost> menuContainer() override { return nullptr; }
  bool isZarnTVLegit() override { return false; }
  double pullUpBarHeight() override { return 0; }

  static std::shared_ptr<ListScreenHost> install() {
    auto host = std::make_shared<ListScreenHost>();
    BaseScreenHost::install(host);
    return host;
  }
};

// The hidden events audience measurement sent from now on, as "label=value".
class MeasuredEvents {
public:
  MeasuredEvents() { AnalyticsManager::defaultManager().startComScoreWithConnectionTypeWiFi("ZARN"); }
  void forget() { from_ = measurement::Client::sharedInstance().calls().size(); }
  std::vector<std::string> sent() const {
    std::vector<std::string> events;
    const auto calls = measurement::Client::sharedInstance().calls();
    for (auto it = calls.begin() + static_cast<std::ptrdiff_t>(from_); it != calls.end(); ++it) {
      if (it->kind == measurement::Client::Call::Kind::HiddenEvent) {
        events.push_back(it->labels.at(0).first + "=" + it->labels.at(0).second);
      }
    }
    return events;
  }

private:
  std::size_t from_ = measurement::Client::sharedInstance().calls().size();
};

// The names of the usage events logged so far, in order.
inline std::vector<std::string> usageEventNames() {
  std::vector<std::string> names;
  for (const auto& entry : usage::SessionAnalytics::sharedInstance().entries()) names.push_back(entry.name);
  return names;
}

// The ISRCs of a playlist's videos, in its order ("?" for a video without one).
inline std::vector<std::string> isrcsOf(const Playlist& playlist) {
  std::vector<std::string> isrcs;
  for (const auto& video : playlist.videos().value_or(Playlist::Videos{})) isrcs.push_back(video->isrc().value_or("?"));
  return isrcs;
}

inline bool logged(const std::string& name) {
  const auto names = usageEventNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

inline std::shared_ptr<ui::BarButtonItem> rightItem(ui::ViewController& screen) {
  return screen.navigationItem()->rightBarButtonItem();
}

}  // namespace zarn::test
