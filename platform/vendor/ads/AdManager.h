#pragma once
// One ad network's set-up: its network id and server URL. Every request context comes from here
// and keeps its manager alive. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

namespace ads {

class Context;

class AdManager : public std::enable_shared_from_this<AdManager> {
public:
  void setNetworkId(std::uint32_t networkId) { networkId_ = networkId; }
  std::uint32_t networkId() const { return networkId_; }
  // The URL requests go to; the request's query is appended to it.
  void setServerURL(std::string url) { serverURL_ = std::move(url); }
  const std::string& serverURL() const { return serverURL_; }
  // The client reports no crash of its own here; the switch is recorded.
  void disableMyCrashReporter() { crashReporterEnabled_ = false; }
  bool isCrashReporterEnabled() const { return crashReporterEnabled_; }

  std::shared_ptr<Context> newContext();

  // The controller over which the client presents its in-app browser; held weakly.
  void setCurrentViewController(std::weak_ptr<ui::ViewController> controller) {
    currentViewController_ = std::move(controller);
  }
  std::shared_ptr<ui::ViewController> currentViewController() const { return currentViewController_.lock(); }

private:
  std::uint32_t networkId_ = 0;
  std::string serverURL_;
  bool crashReporterEnabled_ = true;
  std::weak_ptr<ui::ViewController> currentViewController_;
};

}  // namespace ads
