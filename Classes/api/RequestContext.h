#pragma once
// What every request of the web API reads about who is asking: the session token, the user id,
// the country of the start-up check and whether the main API is the staging one.
//
// The request layer sits below the session, so it never asks the session itself: the session
// installs its context once, when it is created, and the requests read the installed one at the
// moment they build their URL and headers. Until one is installed (a tool, a test of the request
// layer alone) requests go out signed out, to production, with no country. Tests install a
// FixedRequestContext. Callable from any thread.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Secret.h"

namespace zarn {

class RequestContext {
public:
  virtual ~RequestContext() = default;

  // The service's session token; empty when signed out.
  virtual ns::Secret sessionToken() const = 0;
  // The signed-in user's id; nothing when signed out.
  virtual std::optional<std::string> userId() const = 0;
  // The country code the start-up check stored ("" when none): the region of beacons and the
  // culture of genre names.
  virtual std::string countryCode() const = 0;
  // The main API is the staging one (the debug switch), read anew for every URL composed.
  virtual bool usesStagingApi() const = 0;

  // The installed context, or the signed-out stand-in while none is installed.
  static std::shared_ptr<const RequestContext> current();
  // Installs the session's context (at its creation; tests install their own). Reset with the singletons.
  static void install(std::shared_ptr<const RequestContext> context);
};

// A context of fixed values, for tests and tools.
class FixedRequestContext final : public RequestContext {
public:
  struct Values {
    ns::Secret sessionToken;
    std::optional<std::string> userId;
    std::string countryCode;
    bool usesStagingApi = false;
  };

  explicit FixedRequestContext(Values values) : values_(std::move(values)) {}
  // Installs a context of `values` and returns it.
  static std::shared_ptr<const FixedRequestContext> install(Values values);

  ns::Secret sessionToken() const override { return values_.sessionToken; }
  std::optional<std::string> userId() const override { return values_.userId; }
  std::string countryCode() const override { return values_.countryCode; }
  bool usesStagingApi() const override { return values_.usesStagingApi; }

private:
  Values values_;
};

}  // namespace zarn
