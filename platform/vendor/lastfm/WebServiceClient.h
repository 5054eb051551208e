#pragma once
// The Last.fm web-service client: the mobile authentication token, and calls of the web service's
// named methods, signed with the application's shared secret.
//
// A call goes to "<base>/2.0/?format=json". Its parameters, with "method" and (for a signed call)
// "api_sig" added, are written in the order of their names compared without regard to case, each
// as "&name=value" with the value form-encoded ("&", "=", "+" and everything outside the unreserved
// characters escaped). POST sends them as the body; another method appends them to the query.
// The signature is Last.fm's: the MD5 of every name but "api_sig" in that order, each followed by
// its raw value, then the shared secret.
//
// The callback gets the call's id and its reply: the reply bytes whatever the status, or the
// transport error when no complete reply came. It runs on the main queue, never before
// performMethod returns. A cancelled call, or one still in flight when the client goes away,
// never calls back. Main thread only.
//
//   lastfm::WebServiceClient client;
//   client.performMethod("auth.getMobileSession",
//                        {{"username", name}, {"authToken", lastfm::WebServiceClient::authToken(name, pw)},
//                         {"api_key", key}},
//                        true, "POST", [](lastfm::CallId id, const lastfm::CallReply& reply) { ... });

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Secret.h"
#include "platform/foundation/URLLoader.h"

namespace lastfm {

using CallId = std::uint64_t;
using Parameters = std::map<std::string, std::string>;

struct CallReply {
  std::string data;    // the reply bytes (empty when no reply came)
  ns::URLError error;  // set when no complete reply came
};

using Callback = std::function<void(CallId, const CallReply&)>;

// Where the web service is and the secret that signs the calls.
struct Configuration {
  std::string baseUrl;      // without the "/2.0/" path
  ns::Secret sharedSecret;  // 32 lower-case hexadecimal characters

  // "lastFmApiBaseUrl" and "lastFmApiSecret" of the application's settings.
  static Configuration fromSettings();
};

// The application's API key ("lastFmApiKey" of the settings), sent as "api_key".
std::string apiKeyFromSettings();

class WebServiceClient {
public:
  explicit WebServiceClient(Configuration configuration = Configuration::fromSettings());
  ~WebServiceClient();
  WebServiceClient(const WebServiceClient&) = delete;
  WebServiceClient& operator=(const WebServiceClient&) = delete;

  // MD5(username + MD5(password)) over UTF-8, each digest as 32 lower-case hexadecimal characters.
  static std::string authToken(std::string_view username, std::string_view password);
  // The request signature of `parameters` ("api_sig" itself is left out).
  static std::string signature(const Parameters& parameters, std::string_view sharedSecret);
  // The parameters as "&name=value" items in signing order, values form-encoded.
  static std::string formText(const Parameters& parameters);

  CallId performMethod(std::string_view method, Parameters parameters, bool signedCall, std::string_view httpMethod,
                       Callback callback);
  // The call's callback will not run; its request is abandoned.
  void cancel(CallId call);

  struct Calls;

private:
  Configuration configuration_;
  std::shared_ptr<Calls> calls_;
};

}  // namespace lastfm
