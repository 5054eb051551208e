#pragma once
// The crash reporter: enabled once at launch with the application's identifier, it keeps the
// short texts ("breadcrumbs") the application leaves along its way, to send with a crash report.
//
// Nothing here reaches a crash-reporting service and no crash is caught: the reporter records
// its identifier and the breadcrumbs in order (the most recent ones, unless every call is asked
// for: CallRecord.h), and tests read them back. Safe to call from any
// thread.
//
//   crash::Reporter::shared().leaveBreadcrumb("Authentication succeeded");

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/CallRecord.h"

namespace crash {

class Reporter {
public:
  static Reporter& shared();

  void enableWithAppIdentifier(std::string appIdentifier);
  // The identifier given at enabling; nothing while not enabled.
  std::optional<std::string> appIdentifier() const;

  // Kept whether or not the reporter was enabled yet, as the platform's reporter keeps them.
  void leaveBreadcrumb(std::string text);
  std::vector<std::string> breadcrumbs() const;

private:
  mutable std::mutex mutex_;
  std::optional<std::string> appIdentifier_;
  ns::CallRecord<std::string> breadcrumbs_;
};

}  // namespace crash
