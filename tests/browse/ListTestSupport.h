#pragma once
// What the paged lists' tests share: the application around the screens (internet up unless a
// test takes it down, the TV channel offered or not, the bar 50 pt high) and a videos list route
// that answers pages of the sizes a test asks for, in turn.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Classes/screens/BaseScreenHost.h"
#include "Classes/shell/TVBarHost.h"
#include "service/Service.h"

namespace zarn::test {

struct ListHostDouble : BaseScreenHost {
  bool reachable = true;
  bool tvOffered = false;

  bool isInternetReachable() override { return reachable; }
  void hideQXAlertModalView() override {}
  std::shared_ptr<TVBarHost> menuContainer() override { return nullptr; }
  bool isZarnTVLegit() override { return tvOffered; }
  double pullUpBarHeight() override { return 50; }

  static std::shared_ptr<ListHostDouble> install() {
    auto host = std::make_shared<ListHostDouble>();
    BaseScreenHost::install(host);
    return host;
  }
};

// Video records "USLST<offset + n>" (seven digits), numbered from the requested offset.
inline ns::Value videoRecords(std::size_t offset, int count) {
  ns::Value records = ns::Value::array();
  for (int n = 0; n < count; ++n) {
    const std::size_t place = offset + static_cast<std::size_t>(n) + 1;
    records.push_back({{"isrc", fmt::format("USLST{:07d}", place)},
                       {"title", fmt::format("Listed {}", place)},
                       {"artists_main", ns::Value::array({{{"id", 1}, {"name", "Someone"}}})}});
  }
  return records;
}

// Answers `path` with pages of `sizes[i]` records for the i-th request (the last size repeats).
inline void answerPagesOf(service::Service& service, const std::string& path, std::vector<int> sizes) {
  auto served = std::make_shared<std::atomic<std::size_t>>(0);
  service.replaceRoute("GET", path, [sizes, served](const service::Request& request) {
    const std::size_t turn = std::min(served->fetch_add(1), sizes.size() - 1);
    const std::size_t offset = std::stoul(request.query("offset").value_or("0"));
    return service::Reply::json({{"success", true}, {"result", videoRecords(offset, sizes[turn])}});
  });
}

}  // namespace zarn::test

#include "platform/vendor/measurement/AudienceMeasurement.h"

namespace zarn::test {

// The hidden measurement events filed under `category`, by their values, in order.
inline std::vector<std::string> measuredValues(const std::string& category) {
  std::vector<std::string> values;
  for (const auto& call : measurement::Client::sharedInstance().calls()) {
    if (call.kind != measurement::Client::Call::Kind::HiddenEvent) continue;
    for (const auto& [key, label] : call.labels) {
      if (key == category) values.push_back(label);
    }
  }
  return values;
}

}  // namespace zarn::test
