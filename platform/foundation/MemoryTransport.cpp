#include "platform/foundation/MemoryTransport.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/URL.h"

namespace ns {

namespace {

// Whether `text` matches `pattern`, where "*" stands for any run of characters.
bool matches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string_view withoutQuery(std::string_view target) { return target.substr(0, target.find('?')); }

}  // namespace

std::string requestTarget(std::string_view url) {
  auto parsed = URL::parse(url);
  if (!parsed) return {};
  std::string target = parsed->path().empty() ? "/" : parsed->path();
  if (parsed->hasQuery()) target += "?" + parsed->query();
  return target;
}

MemoryTransport::Answer MemoryTransport::json(const Value& value, int status) {
  return Answer{status, {{"Content-Type", "application/json"}}, value.dump(), URLErrorCode::None};
}

MemoryTransport::Answer MemoryTransport::text(std::string body, std::string contentType, int status) {
  return Answer{status, {{"Content-Type", std::move(contentType)}}, std::move(body), URLErrorCode::None};
}

MemoryTransport::Answer MemoryTransport::redirect(std::string location, int status) {
  return Answer{status, {{"Location", std::move(location)}}, {}, URLErrorCode::None};
}

MemoryTransport::Answer MemoryTransport::failure(URLErrorCode error) { return Answer{0, {}, {}, error}; }

void MemoryTransport::answer(std::string method, std::string pattern, Answer answer) {
  answerWith(std::move(method), std::move(pattern),
             [answer = std::move(answer)](const SentRequest&) { return answer; });
}

void MemoryTransport::answerWith(std::string method, std::string pattern, Responder responder) {
  std::lock_guard lock(mutex_);
  rules_.push_back(Rule{std::move(method), std::move(pattern), std::move(responder)});
}

std::vector<SentRequest> MemoryTransport::requests() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::vector<SentRequest> MemoryTransport::requestsTo(std::string_view path) const {
  std::vector<SentRequest> found;
  for (auto& request : requests()) {
    if (withoutQuery(request.target) == path) found.push_back(request);
  }
  return found;
}

URLResponse MemoryTransport::exchange(const URLRequest& request, const std::atomic<bool>& cancelled) {
  SentRequest sent{request.method, request.url, requestTarget(request.url), request.headers, request.body};
  Responder responder;
  {
    std::lock_guard lock(mutex_);
    sent_.push_back(sent);
    for (auto rule = rules_.rbegin(); rule != rules_.rend(); ++rule) {
      const bool methodMatches = rule->method == "*" || rule->method == request.method;
      const bool whole = rule->pattern.rfind("http", 0) == 0;
      if (methodMatches && matches(rule->pattern, whole ? sent.url : sent.target)) {
        responder = rule->responder;
        break;
      }
    }
  }
  if (cancelled.load()) return URLResponse::failure(makeURLError(URLErrorCode::Cancelled), request.url);
  // The responder runs outside the lock: it may take its time or send requests of its own.
  Answer answer = responder ? responder(sent) : Answer{404, {}, {}, URLErrorCode::None};
  if (answer.error != URLErrorCode::None) {
    return URLResponse::failure(makeURLError(answer.error, "scripted"), request.url);
  }
  URLResponse response;
  response.statusCode = answer.status;
  response.headers = std::move(answer.headers);
  response.body = request.method == "HEAD" ? std::string() : std::move(answer.body);
  response.url = request.url;
  if (response.body.size() > request.maxBodyBytes) {
    return URLResponse::failure(makeURLError(URLErrorCode::ResponseTooLarge), request.url);
  }
  return response;
}

}  // namespace ns
