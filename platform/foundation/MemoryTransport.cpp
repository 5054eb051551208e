/*
 * Scripted URL transport for tests: rules map a method and a wildcard pattern to a responder, and
 * holds keep matching requests unanswered until release(). Every request first goes through
 * recordLocked, which appends it to sent_ and says whether a hold covers it; respond then picks
 * the newest matching rule and runs its responder outside the lock. Blocking exchanges wait on
 * released_ for a later release count, while asynchronous ones are parked in held_ and answered by
 * release() through the global queue. All shared lists sit under the one mutex_.
 */
#include "platform/foundation/MemoryTransport.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Value.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"

namespace ns {

namespace {

// Whether `text` matches `pattern`, where "*" stands for any run of characters.
bool matches(std::string_view pattern, std::string_view text) {
  // On a mismatch after a '*', retries with that star covering one more character; e.g. "/a*c"
  // against "/abxc" fails at 'b', then at 'x', then the star takes "bx" and 'c' matches.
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

// Cuts at the first '?', so "/a?b=1" compares as "/a".
std::string_view withoutQuery(std::string_view target) { return target.substr(0, target.find('?')); }

}  // namespace

std::string requestTarget(std::string_view url) {
  auto parsed = URL::parse(url);
  // An unparsable URL gives an empty target, which a pattern such as "*" still matches.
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

// Status 0 and no body; respond turns the error into a failed response before the status is looked
// at.
MemoryTransport::Answer MemoryTransport::failure(URLErrorCode error) { return Answer{0, {}, {}, error}; }

void MemoryTransport::answer(std::string method, std::string pattern, Answer answer) {
  // The answer is copied into the responder and returned by value for each request, so one rule
  // can answer many times.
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
  // Filters a copy taken under the lock, so the loop itself runs unlocked.
  for (auto& request : requests()) {
    if (withoutQuery(request.target) == path) found.push_back(request);
  }
  return found;
}

void MemoryTransport::clearRequests() {
  std::lock_guard lock(mutex_);
  sent_.clear();
}

void MemoryTransport::hold(std::string method, std::string pattern) {
  std::lock_guard lock(mutex_);
  holds_.push_back(Rule{std::move(method), std::move(pattern), {}});
}

void MemoryTransport::release() {
  std::vector<Held> held;
  {
    std::lock_guard lock(mutex_);
    // Holds are dropped under the lock, so a send made after it, a responder's own included, is
    // not held again.
    holds_.clear();
    held.swap(held_);
    // Raising releases_ is what frees blocking sends: each one waits for a count past the one it
    // saw.
    ++releases_;
  }
  released_.notify_all();
  for (auto& send : held) {
    // Answered by the rules in force now and after the lock is released, because respond takes
    // mutex_ itself.
    URLResponse response = respond(send.request, send.task->cancelledFlag());
    dispatchGlobal(
        [done = std::move(send.done), response = std::move(response)]() mutable { done(std::move(response)); });
  }
}

std::size_t MemoryTransport::heldCount() const {
  std::lock_guard lock(mutex_);
  // Counts both asynchronous sends parked in held_ and blocking sends still waiting.
  return held_.size() + blockedSends_;
}

bool MemoryTransport::recordLocked(const URLRequest& request) {
  // A held request is recorded too, so requests() shows it before it is answered.
  SentRequest sent{request.method, request.url, requestTarget(request.url), request.headers, request.body};
  const bool held = std::any_of(holds_.begin(), holds_.end(), [&](const Rule& rule) {
    return (rule.method == "*" || rule.method == request.method) &&
           matches(rule.pattern, rule.pattern.rfind("http", 0) == 0 ? sent.url : sent.target);
  });
  sent_.push_back(std::move(sent));
  return held;
}

URLResponse MemoryTransport::exchange(const URLRequest& request, const std::atomic<bool>& cancelled) {
  std::unique_lock lock(mutex_);
  if (recordLocked(request)) {
    // A blocking send has only its flag to say it was cancelled, so the wait looks at it now and
    // then; like a real client it gives up when its time-out has passed.
    ++blockedSends_;
    // Waits for the next release, so one that happened before this send does not free it.
    const std::uint64_t waitingFor = releases_ + 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(request.timeout);
    bool timedOut = false;
    while (releases_ < waitingFor && !cancelled.load() && !timedOut) {
      // Wakes every 10 ms to check the cancel flag and the deadline, since nothing signals a
      // cancellation.
      released_.wait_for(lock, std::chrono::milliseconds(10));
      timedOut = std::chrono::steady_clock::now() >= deadline;
    }
    --blockedSends_;
    // A release arriving as the deadline passes still wins; a cancelled wait falls through, and
    // respond reports the cancellation.
    if (timedOut && releases_ < waitingFor) {
      return URLResponse::failure(makeURLError(URLErrorCode::TimedOut, "held"), request.url);
    }
  }
  lock.unlock();
  return respond(request, cancelled);
}

void MemoryTransport::startExchange(URLRequest request, std::shared_ptr<URLTask> task, ExchangeDone done) {
  {
    std::lock_guard lock(mutex_);
    // A held send keeps its task, so release() can read its cancel flag when it answers.
    if (recordLocked(request)) {
      held_.push_back(Held{std::move(request), std::move(task), std::move(done)});
      return;
    }
  }
  URLResponse response = respond(request, task->cancelledFlag());
  // The completion is handed to the global queue rather than called on the sending thread.
  dispatchGlobal([done = std::move(done), response = std::move(response)]() mutable { done(std::move(response)); });
}

URLResponse MemoryTransport::respond(const URLRequest& request, const std::atomic<bool>& cancelled) const {
  const SentRequest sent{request.method, request.url, requestTarget(request.url), request.headers, request.body};
  Responder responder;
  {
    std::lock_guard lock(mutex_);
    // Walked from the end, so the rule registered last wins.
    for (auto rule = rules_.rbegin(); rule != rules_.rend(); ++rule) {
      const bool methodMatches = rule->method == "*" || rule->method == request.method;
      const bool whole = rule->pattern.rfind("http", 0) == 0;
      if (methodMatches && matches(rule->pattern, whole ? sent.url : sent.target)) {
        // The responder is copied so that the lock can be released before it runs.
        responder = rule->responder;
        break;
      }
    }
  }
  // Checked after the rule lookup and before the responder, so a cancelled request never runs it.
  if (cancelled.load()) return URLResponse::failure(makeURLError(URLErrorCode::Cancelled), request.url);
  // The responder runs outside the lock: it may take its time or send requests of its own.
  Answer answer = responder ? responder(sent) : Answer{404, {}, {}, URLErrorCode::None};
  if (answer.error != URLErrorCode::None) {
    return URLResponse::failure(makeURLError(answer.error, "scripted"), request.url);
  }
  URLResponse response;
  response.statusCode = answer.status;
  response.headers = std::move(answer.headers);
  // HEAD gets the status and headers but no body, as from a real server; the size check below then
  // never fails it.
  response.body = request.method == "HEAD" ? std::string() : std::move(answer.body);
  response.url = request.url;
  if (response.body.size() > request.maxBodyBytes) {
    return URLResponse::failure(makeURLError(URLErrorCode::ResponseTooLarge), request.url);
  }
  return response;
}

}  // namespace ns
