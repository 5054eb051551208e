// The wrapper's two operations that read the signed-in session itself: the Facebook session
// exchange sends the session's Facebook token, and the older start-up check shows the standard
// alerts and stores the country code as ZMAuthentication does. The rest of the wrapper sits below
// the session and lives in ZarnApiOperations.cpp and ZarnApiCatalogue.cpp.

#include "Classes/api/AccountRequests.h"
#include "Classes/api/ZarnApiReading.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/interface/StandardAlerts.h"
#include "Classes/session/ZMAuthentication.h"
#include "Classes/session/ZMSession.h"
#include "platform/system/Reachability.h"

using zarn::api::reading;
using zarn::api::replyOrEmptyDictionary;

void ZarnApiWrapper::getUserSessionWithFacebookId(std::string_view, SuccessBlock successBlock,
                                                  FailureBlock failureBlock, bool async) const {
  const ns::Value body = {
      {"accessToken", ZMSession::sharedInstance().facebookConnection().facebookAccessToken().reveal()}};
  fetchDataFrom(accountrequests::facebookAuthPath(), body, "POST", false, true, true,
                reading(std::move(successBlock), replyOrEmptyDictionary), std::move(failureBlock), async);
}

bool ZarnApiWrapper::handleAuthentication(std::string_view version, int networkStatus) const {
  auto request = ZarnRequest::requestWithRelativeUrl(accountrequests::authenticationPath());
  request->setReleaseWhenFinished(false);
  request->setPostData(ns::Value{{"v", version}, {"p", "iPad"}});
  request->setPostDataEncoding(ZarnRequest::kFormEncoding);
  request->startSync();
  const auto alerts = StandardAlerts::current();
  if (request->requestError()) {
    alerts->showServerNotAvailableAlert();
    return false;
  }
  const ns::Value& verdict = request->result();
  if (!ns::boolForKey(verdict, "country_allowed")) {
    alerts->showWrongCountryAlertWithMessage(ns::stringForKey(verdict, "message").value_or(""));
    return false;
  }
  if (ns::boolForKey(verdict, "requires_update")) {
    alerts->showiTunesUpdateAlertWithMessage(ns::stringForKey(verdict, "message").value_or(""),
                                             ns::stringForKey(verdict, "update_link").value_or(""));
    return false;
  }
  if (ns::boolForKey(verdict, "wifi_only") && networkStatus != sys::ReachableViaWiFi) {
    alerts->showNoWiFiAlertWithMessage(ns::stringForKey(verdict, "message").value_or(""));
    return false;
  }
  ZMAuthentication::storeCountryCode(verdict);
  return true;
}
