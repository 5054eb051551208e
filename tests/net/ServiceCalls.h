#pragma once

#include <string>

#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "service/Service.h"

namespace zarn::test {

// Sends a request to a zarn-service answering in this process as the application would (its key,
// and the session when one is given) and reads the reply; null when the reply holds no JSON.
inline ns::Value callService(zarn::service::Service& service, const std::string& method, const std::string& target,
                             const std::string& session = {}, const std::string& body = {}) {
  zarn::service::Request request;
  request.method = method;
  request.target = target;
  request.path = target.substr(0, target.find('?'));
  request.headers = {{"X-ZARN-Private-Key", ns::Settings::string("apiPrivateKeyStandardPhone")}};
  if (!session.empty()) request.headers.emplace_back("X-ZARN-Session-Token", session);
  request.body = body;
  const auto reply = service.answer(request);
  const auto parsed = ns::readJSONLenient(reply ? reply->body : "");
  return parsed ? parsed.value : ns::Value();
}

}  // namespace zarn::test
