/*
 * Builds calls of the Last.fm web service and sends them, keeping each call's callback until its
 * reply comes. performMethod adds "method", signs the parameters with signature when asked, writes
 * them with formText into the body or the query, and stores the send handle and the callback in
 * Calls under a new id. The reply handler reaches Calls only through a weak pointer, so once the
 * client is gone its replies are dropped; cancel erases the entry, which also drops the send
 * handle.
 */
#include "platform/vendor/lastfm/WebServiceClient.h"

#include <algorithm>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/URL.h"

namespace lastfm {

namespace {

constexpr std::string_view kSignatureName = "api_sig";

// The parameters in signing order: names compared without regard to case.
std::vector<const Parameters::value_type*> signingOrder(const Parameters& parameters) {
  std::vector<const Parameters::value_type*> ordered;
  for (auto& item : parameters) ordered.push_back(&item);
  // Names equal but for case keep a fixed order.
  std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) {
    return std::make_pair(ns::asciiLowercased(a->first), a->first) <
           std::make_pair(ns::asciiLowercased(b->first), b->first);
  });
  return ordered;
}

}  // namespace

Configuration Configuration::fromSettings() {
  return {ns::Settings::string("lastFmApiBaseUrl"), ns::Secret(ns::Settings::string("lastFmApiSecret"))};
}

std::string apiKeyFromSettings() { return ns::Settings::string("lastFmApiKey"); }

struct WebServiceClient::Calls {
  struct Pending {
    ns::URLTaskHandle task;  // dropping it cancels the send
    Callback callback;
  };
  CallId lastId = 0;
  std::map<CallId, Pending> pending;
};

WebServiceClient::WebServiceClient(Configuration configuration)
    : configuration_(std::move(configuration)), calls_(std::make_shared<Calls>()) {}

WebServiceClient::~WebServiceClient() = default;

std::string WebServiceClient::authToken(std::string_view username, std::string_view password) {
  return ns::md5Hex(std::string(username) + ns::md5Hex(password));
}

std::string WebServiceClient::signature(const Parameters& parameters, std::string_view sharedSecret) {
  std::string text;
  for (auto* item : signingOrder(parameters)) {
    // Skipped so that a signature taken after "api_sig" is in the map matches one taken before it
    // was added.
    if (item->first == kSignatureName) continue;
    text += item->first;
    text += item->second;
  }
  text += sharedSecret;
  return ns::md5Hex(text);
}

std::string WebServiceClient::formText(const Parameters& parameters) {
  std::string text;
  for (auto* item : signingOrder(parameters)) {
    // Every item starts with '&', so when appended to "?format=json" it continues the query.
    text += '&';
    text += ns::escapeQueryValue(item->first);
    text += '=';
    text += ns::escapeQueryValue(item->second);
  }
  return text;
}

CallId WebServiceClient::performMethod(std::string_view method, Parameters parameters, bool signedCall,
                                       std::string_view httpMethod, Callback callback) {
  NS_ASSERT_MAIN_THREAD();
  // Set before signing so that the signature covers the method name; a "method" the caller passed
  // is overwritten.
  parameters["method"] = std::string(method);
  if (signedCall) {
    parameters[std::string(kSignatureName)] = signature(parameters, configuration_.sharedSecret.reveal());
  }

  ns::URLRequest request;
  request.method = std::string(httpMethod);
  request.url = configuration_.baseUrl + "/2.0/?format=json";
  if (request.method == "POST") {
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.body = formText(parameters);
  } else {
    request.url += formText(parameters);
  }

  const CallId id = ++calls_->lastId;
  ns::URLTaskHandle task = ns::URLLoader::sendAsync(
      std::move(request), [weakCalls = std::weak_ptr<Calls>(calls_), id](ns::URLResponse response) {
        auto calls = weakCalls.lock();
        if (!calls) return;
        auto found = calls->pending.find(id);
        if (found == calls->pending.end()) return;
        // Moved out and erased before the call, so a callback that cancels or starts calls finds
        // no half-finished entry.
        Callback callback = std::move(found->second.callback);
        calls->pending.erase(found);
        if (callback) callback(id, CallReply{std::move(response.body), response.error});
      });
  calls_->pending[id] = Calls::Pending{std::move(task), std::move(callback)};
  return id;
}

void WebServiceClient::cancel(CallId call) {
  NS_ASSERT_MAIN_THREAD();
  // An unknown or already finished id erases nothing.
  calls_->pending.erase(call);
}

}  // namespace lastfm
