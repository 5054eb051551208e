/*
 * Routes HTTP requests, whether they come from the socket server or from answer(), through one
 * shared State. dispatch picks the first matching route, then a registered fallback, then a
 * fixture file named by the path. It also applies any injected fault, records the request and
 * rewrites the placeholder host in text replies to the service's address. Fixture reads are
 * confined to the fixtures folder, and the private tables folder is kept apart for the service's
 * own use. Route, fault and request lists sit behind State's mutex, which is not held while a
 * handler runs; the catalogue, sessions and accounts are built lazily on first use.
 */
#include "service/Service.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/TextCase.h"
#include "service/Accounts.h"
#include "service/AdServer.h"
#include "service/ArtistMatch.h"
#include "service/Catalogue.h"
#include "service/Facebook.h"
#include "service/FacebookFriends.h"
#include "service/HttpServer.h"
#include "service/LastFm.h"
#include "service/Sessions.h"
#include "service/Tracker.h"
#include "service/Twitter.h"
#include "service/UserAccounts.h"
#include "service/UserPlaylists.h"

namespace zarn::service {

namespace {

// A text whose percent-decoding fails is kept as written rather than rejected.
std::string unescape(std::string_view text) { return ns::percentDecode(text).value_or(std::string(text)); }

// Empty pieces are kept: "/a//b" gives "", "a", "", "b", and an empty text gives one empty piece,
// so a path and its pattern split alike.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Matches `path` against a route pattern; fills `params` on success.
bool matchPattern(std::string_view pattern, std::string_view path, std::map<std::string, std::string>& params) {
  const auto want = split(pattern, '/');
  const auto have = split(path, '/');
  std::map<std::string, std::string> found;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const std::string_view segment = want[i];
    if (segment == "*" && i + 1 == want.size()) {
      std::string rest;
      for (std::size_t k = i; k < have.size(); ++k) {
        if (k > i) rest += '/';
        rest += have[k];
      }
      found["*"] = unescape(rest);
      params = std::move(found);
      return true;
    }
    if (i >= have.size()) return false;
    // A ":name" segment may carry a literal suffix after the name: ":sequence.ts" matched with
    // "12.ts" gives sequence "12". The value must be longer than the suffix, so a parameter is
    // never empty.
    if (!segment.empty() && segment.front() == ':') {
      std::size_t nameEnd = 1;
      while (nameEnd < segment.size() &&
             (std::isalnum(static_cast<unsigned char>(segment[nameEnd])) || segment[nameEnd] == '_')) {
        ++nameEnd;
      }
      const std::string_view suffix = segment.substr(nameEnd);
      const std::string_view value = have[i];
      if (value.size() <= suffix.size() || value.substr(value.size() - suffix.size()) != suffix) return false;
      found[std::string(segment.substr(1, nameEnd - 1))] = unescape(value.substr(0, value.size() - suffix.size()));
    } else if (segment != have[i]) {
      return false;
    }
  }
  // A path with more segments than the pattern fails here, e.g. "/a/b" against "/a"; params is
  // only written on success.
  if (want.size() != have.size()) return false;
  params = std::move(found);
  return true;
}

bool methodMatches(const std::string& routeMethod, const std::string& requestMethod) {
  // A GET route also answers HEAD, so HEAD needs no routes of its own.
  return routeMethod == requestMethod || (routeMethod == "GET" && requestMethod == "HEAD");
}

// The file `file` names inside the fixtures folder `dir`, its links resolved: nothing for a path
// that climbs with "..", nor for one a link leads out of the folder.
std::optional<std::filesystem::path> insideFixtures(const std::filesystem::path& dir, std::string_view file) {
  const std::filesystem::path relative(file);
  // Any ".." component is refused before the disk is touched, whatever it would resolve to.
  if (relative.empty() || relative.is_absolute()) return std::nullopt;
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  std::error_code error;
  const auto root = std::filesystem::canonical(dir, error);
  if (error) return std::nullopt;
  // weakly_canonical resolves links in the part of the path that exists, so a link inside the
  // folder that points out of it is caught by the check below even though its name stays inside.
  auto resolved = std::filesystem::weakly_canonical(root / relative, error);
  if (error) return std::nullopt;
  const auto within = resolved.lexically_relative(root);
  if (within.empty() || *within.begin() == "..") return std::nullopt;
  return resolved;
}

// Whether `resolved` (a path insideFixtures gave) is inside the folder of the service's own tables,
// however the path reached it: by its name, or by where that folder's links lead.
bool isPrivate(const std::filesystem::path& dir, const std::filesystem::path& resolved) {
  const auto startsWithin = [&resolved](const std::filesystem::path& folder) {
    const auto within = resolved.lexically_relative(folder);
    return !within.empty() && *within.begin() != "..";
  };
  std::error_code error;
  const auto root = std::filesystem::canonical(dir, error);
  // A failure to resolve counts as private.
  if (error) return true;
  const auto tables = std::filesystem::weakly_canonical(root / kPrivateTablesFolder, error);
  if (error) return true;
  const auto named = resolved.lexically_relative(root);
  // A path is private if its first component names the tables folder, or if it resolves under
  // wherever that folder itself resolves, which covers links to it from elsewhere in the fixtures.
  return named.empty() || *named.begin() == kPrivateTablesFolder || startsWithin(tables);
}

// A fixture file, read for a route; never a path that leaves the fixtures folder, nor one of the
// service's own tables, whatever link leads there.
std::optional<std::string> readFixtureFile(const std::filesystem::path& dir, std::string_view file) {
  const auto path = insideFixtures(dir, file);
  if (!path || isPrivate(dir, *path)) return std::nullopt;
  return ns::readFile(*path);
}

// One of the service's own tables ("private/accounts.json"), for the service itself.
std::optional<std::string> readPrivateTableFile(const std::filesystem::path& dir, std::string_view table) {
  const auto path = insideFixtures(dir, table);
  // The same path check as readFixtureFile with the opposite private test, so each reader sees
  // only its own side.
  if (!path || !isPrivate(dir, *path)) return std::nullopt;
  return ns::readFile(*path);
}

// The file a GET of `file` may be answered with without a route: a regular file of the fixtures
// folder, never one of the service's own tables (whatever link or ".." leads there).
std::optional<std::filesystem::path> servedByPath(const std::filesystem::path& dir, std::string_view file) {
  const auto path = insideFixtures(dir, file);
  std::error_code error;
  // Directories and missing files are refused here, so they fall through to the 404.
  if (!path || !std::filesystem::is_regular_file(*path, error) || isPrivate(dir, *path)) return std::nullopt;
  return path;
}

// The content type of a fixture file served by its path, from its extension.
std::string contentTypeOfFixture(std::string_view file) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {{".json", "application/json"},
                                                                         {".png", "image/png"},
                                                                         {".jpg", "image/jpeg"},
                                                                         {".html", "text/html"},
                                                                         {".m3u8", "application/vnd.apple.mpegurl"},
                                                                         {".xml", "text/xml"}};
  // The first matching extension in table order wins; anything unlisted, ".jpeg" included, is
  // text/plain.
  for (const auto& [extension, type] : kTypes) {
    if (file.ends_with(extension)) return std::string(type);
  }
  return "text/plain";
}

// A GET (or HEAD) that no route answers is answered with the fixture file of its path, when there
// is one ("/v1/thing/list.json" -> fixtures/v1/thing/list.json): a new fixture needs no route to be
// seen. Anything else is a 404 that names the request and the file looked for, so that a screen test
// that shows nothing (and the service's log under make run) says why.
// A path a route answers for another method is that route's alone: its fixture file (a sign-in's
// reply, with the session it hands out) is never served to a GET.
Reply unroutedReply(const std::filesystem::path& fixtures, const Request& request, const std::string& claimedBy) {
  // Checked first, so a GET to a path that only a POST route claims is refused even when its
  // fixture file exists.
  if (!claimedBy.empty()) return notAnswered(request, "only " + claimedBy + " answers it");
  // Leading slashes are stripped; a path of only slashes leaves an empty name, which
  // insideFixtures refuses.
  const std::string file = request.path.substr(std::min(request.path.find_first_not_of('/'), request.path.size()));
  if (request.method == "GET" || request.method == "HEAD") {
    if (const auto path = servedByPath(fixtures, file)) {
      if (auto content = ns::readFile(*path)) return Reply{200, std::move(*content), contentTypeOfFixture(file), {}};
    }
  }
  return notAnswered(request, "no route answers it, and there is no fixture file " + (fixtures / file).string());
}

Handler fixtureHandler(std::filesystem::path dir, std::string file, int status) {
  // The file is read on every request, so a fixture changed on disk is seen without registering
  // the route again; the type is JSON whatever the file holds.
  return [dir = std::move(dir), file = std::move(file), status](const Request&) {
    auto content = readFixtureFile(dir, file);
    if (!content) return Reply::json({{"success", false}, {"message", "Missing fixture " + file}}, 500);
    return Reply{status, std::move(*content), "application/json", {}};
  };
}

// Writes `address` where a reply names the service by its placeholder, in one pass over the text.
std::string withServiceAddress(std::string text, const std::string& address) {
  // The placeholder is matched together with its trailing slash, so the host is replaced only
  // where a path follows it.
  static const std::string placeholder = std::string(Catalogue::kPlaceholderHost) + "/";
  std::size_t at = text.find(placeholder);
  if (at == std::string::npos) return text;
  std::string filled;
  filled.reserve(text.size() + 64);
  std::size_t from = 0;
  // Searching resumes after each replaced placeholder, never inside the inserted address; text
  // between matches is copied unchanged.
  for (; at != std::string::npos; at = text.find(placeholder, from)) {
    filled.append(text, from, at - from).append(address).push_back('/');
    from = at + placeholder.size();
  }
  filled.append(text, from);
  return filled;
}

// Decides both which bodies get the address rewritten and which 404 bodies sayNotFound may quote.
bool isText(const std::string& contentType) {
  return contentType.starts_with("application/json") || contentType.starts_with("text/") ||
         contentType.starts_with("application/vnd.apple.mpegurl");
}

// Names a 404 on standard error: the reply's `why`, else the message it gives the client.
void sayNotFound(const Request& request, const Reply& reply) {
  std::string why = reply.why;
  // Preference order: the reply's why, then a JSON message, then the first 200 characters of a
  // text body on one line, then a fixed phrase.
  if (why.empty() && reply.contentType.starts_with("application/json")) {
    const auto parsed = ns::readJSON(reply.body);
    if (const auto message = ns::stringForKey(parsed.value, "message")) why = "the route says \"" + *message + "\"";
  }
  if (why.empty() && isText(reply.contentType) && !reply.body.empty()) {
    std::string said = reply.body.substr(0, 200);
    std::replace(said.begin(), said.end(), '\n', ' ');
    why = "the route answers " + said;
  }
  if (why.empty()) why = "the route answers with nothing more";
  std::fprintf(stderr, "zarn-service: 404 %s %s: %s\n", request.method.c_str(), request.path.c_str(), why.c_str());
}

ns::Value privateTable(const std::filesystem::path& dir, std::string_view table) {
  const auto parsed = ns::readJSON(readPrivateTableFile(dir, table).value_or(""));
  // A missing, unreadable or non-object table becomes an empty object, so callers simply iterate
  // over nothing.
  return parsed && parsed.value.is_object() ? parsed.value : ns::Value::object();
}

// The seeded accounts' sessions: the e-mail accounts' and those of the Facebook profiles with an
// account of their own.
std::unique_ptr<Sessions> seededSessions(const std::filesystem::path& dir) {
  auto sessions = std::make_unique<Sessions>();
  for (const auto table : {kAccountsTable, kFacebookAccountsTable}) {
    for (const auto& account : privateTable(dir, table)) {
      // An account lacking either field is issued with an empty string in its place.
      sessions->issue(ns::stringForKey(account, "session_token").value_or(""),
                      ns::stringForKey(account, "user_id").value_or(""));
    }
  }
  return sessions;
}

struct Route {
  std::string method;
  std::string pattern;
  Handler handler;
};

struct InjectedFault {
  std::string method;
  std::string pattern;
  Fault fault;
};

}  // namespace

// Everything the Service and its server thread share; the HttpServer's handler holds a raw pointer
// to it for dispatch.
struct Service::State {
  std::filesystem::path fixtures;
  // Guards the fields below, apart from those built once through the once_flags and the fixtures
  // path set at construction.
  mutable std::mutex mutex;
  std::condition_variable wake;  // ends injected delays at stop()
  bool stopping = false;
  std::vector<Route> routes;
  std::vector<Route> fallbacks;  // asked when no route matches
  std::vector<InjectedFault> faults;
  std::deque<Request> recorded;
  // Unbounded until keepLatestRequests lowers it.
  std::size_t recordedLimit = std::numeric_limits<std::size_t>::max();
  std::unique_ptr<HttpServer> server;
  int port = 0;
  std::string addressWithoutSocket;
  std::once_flag catalogueRead;
  std::unique_ptr<Catalogue> catalogue;
  std::once_flag sessionsSeeded;
  std::unique_ptr<Sessions> sessions;
  std::once_flag accountsRead;
  std::unique_ptr<Accounts> accounts;
  std::function<void(const std::string&)> announcer;  // under `mutex`

  std::string address() {
    std::lock_guard lock(mutex);
    // An empty result here, with no socket and no serveWithoutSocket address, turns address
    // rewriting off.
    if (port == 0) return addressWithoutSocket;
    return "http://127.0.0.1:" + std::to_string(port);
  }

  std::optional<Reply> dispatch(Request request) {
    Handler handler;
    std::string claimedBy;  // the method of a route that answers the path, when none answers this one
    std::optional<Fault> fault;
    {
      std::lock_guard lock(mutex);
      // Routes are searched before fallbacks, each list in order, and the first match wins;
      // replaceRoute puts its route at the front so that it wins this search.
      for (const auto* list : {&routes, &fallbacks}) {
        for (const auto& route : *list) {
          std::map<std::string, std::string> params;
          if (!matchPattern(route.pattern, request.path, params)) continue;
          if (!methodMatches(route.method, request.method)) {
            // Only the first route that matches the path under another method is remembered, for
            // the 404 explanation.
            if (claimedBy.empty()) claimedBy = route.method;
            continue;
          }
          handler = route.handler;
          // Only the winning route's parameters reach the handler.
          request.params = std::move(params);
          break;
        }
        if (handler) break;
      }
      for (auto& injected : faults) {
        std::map<std::string, std::string> ignored;
        // Faults are tried in injection order and the first live one applies. A positive times
        // counts down, so times 2 fires twice and then sits at 0, where it is ignored; a negative
        // times is never decremented and fires on every match.
        if (injected.fault.times != 0 && methodMatches(injected.method, request.method) &&
            matchPattern(injected.pattern, request.path, ignored)) {
          fault = injected.fault;
          if (injected.fault.times > 0) --injected.fault.times;
          break;
        }
      }
      // Every request is recorded before delays and drops, so a test sees requests the client
      // never got an answer to; params are already filled in.
      recorded.push_back(request);
      while (recorded.size() > recordedLimit) recorded.pop_front();
    }

    if (fault && fault->delay.count() > 0) {
      std::unique_lock lock(mutex);
      // The wait releases the mutex and ends early when stop() sets stopping, in which case no
      // reply is sent.
      if (wake.wait_for(lock, fault->delay, [this] { return stopping; })) return std::nullopt;
    }
    if (fault && fault->dropConnection) return std::nullopt;

    Reply reply;
    // The handler runs outside the lock, so it can call back into Service methods that take the
    // non-recursive mutex, such as route or requests.
    if (!handler) {
      reply = unroutedReply(fixtures, request, claimedBy);
    } else {
      try {
        reply = handler(request);
      } catch (const std::exception& e) {
        reply = Reply::json({{"success", false}, {"message", std::string("Handler failed: ") + e.what()}}, 500);
      }
    }
    // The handler has already run, side effects included, before a fault replaces its status, body
    // or type; why is set only when the status actually changes.
    if (fault) {
      if (fault->statusCode && *fault->statusCode != reply.status) reply.why = "a fault injected on the route";
      if (fault->statusCode) reply.status = *fault->statusCode;
      if (fault->body) reply.body = *fault->body;
      if (fault->contentType) reply.contentType = *fault->contentType;
    }
    // Logged after faults apply, so an injected 404 is explained as such.
    if (reply.status == 404) sayNotFound(request, reply);
    // Rewriting comes last, so fixture text, handler output and fault bodies all get the service's
    // address.
    if (const std::string here = address(); !here.empty() && isText(reply.contentType)) {
      reply.body = withServiceAddress(std::move(reply.body), here);
    }
    return reply;
  }
};

std::optional<std::string> Request::header(std::string_view name) const {
  for (auto& [key, value] : headers) {
    // Names are compared without letter case, and the first matching header wins.
    if (ns::equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

std::optional<std::string> Request::query(std::string_view name) const {
  const std::size_t question = target.find('?');
  if (question == std::string::npos) return std::nullopt;
  // Keys and values are percent-decoded, but a "+" is kept, unlike in form(). The first item with
  // the name wins, and an item without "=" yields an empty string: "?debug" gives "" for debug.
  for (std::string_view item : split(std::string_view(target).substr(question + 1), '&')) {
    const std::size_t eq = item.find('=');
    if (unescape(item.substr(0, eq)) == name) {
      return eq == std::string_view::npos ? std::string() : unescape(item.substr(eq + 1));
    }
  }
  return std::nullopt;
}

ns::Value Request::jsonBody() const {
  auto parsed = ns::readJSONLenient(body);
  // A body that does not parse gives a default Value.
  return parsed ? parsed.value : ns::Value();
}

std::map<std::string, std::string> Request::form() const {
  // "+" becomes a space before percent-decoding, so "%2B" still decodes to a plus.
  auto formUnescape = [](std::string_view text) {
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    return unescape(spaced);
  };
  std::map<std::string, std::string> fields;
  for (std::string_view item : split(body, '&')) {
    if (item.empty()) continue;
    const std::size_t eq = item.find('=');
    // A later duplicate overwrites an earlier one: "a=1&a=2" gives a = "2".
    fields[formUnescape(item.substr(0, eq))] = eq == std::string_view::npos ? "" : formUnescape(item.substr(eq + 1));
  }
  return fields;
}

Reply Reply::json(const ns::Value& value, int status) {
  return Reply{status, ns::writeJSON(value), "application/json", {}};
}

Reply Reply::text(std::string body, std::string contentType, int status) {
  return Reply{status, std::move(body), std::move(contentType), {}};
}

Reply Reply::failure(const std::string& message, int status) {
  return json({{"success", false}, {"message", message}}, status);
}

Reply Reply::notFound() { return failure("Not found", 404); }

// The client sees only the plain Not found failure; why goes to the 404 log line.
Reply notAnswered(const Request&, const std::string& why) {
  Reply reply = Reply::notFound();
  reply.why = why;
  return reply;
}

Reply Reply::redirect(std::string location, int status) {
  return Reply{status, "", "text/plain", {{"Location", std::move(location)}}};
}

// Each factory sets only its own fields, so a status fault neither delays nor drops.
Fault Fault::status(int code, std::string body, std::string contentType) {
  Fault fault;
  fault.statusCode = code;
  fault.body = std::move(body);
  fault.contentType = std::move(contentType);
  return fault;
}

Fault Fault::delayed(std::chrono::milliseconds delay) {
  Fault fault;
  fault.delay = delay;
  return fault;
}

Fault Fault::dropped() {
  Fault fault;
  fault.dropConnection = true;
  return fault;
}

Service::Service(std::filesystem::path fixturesDirectory) : state_(std::make_shared<State>()) {
  state_->fixtures = std::move(fixturesDirectory);
}

Service::~Service() { stop(); }

std::filesystem::path Service::defaultFixturesDirectory() { return ZARN_SERVICE_FIXTURES_DIR; }

int Service::start(int port) {
  // A running server is stopped first, and stopping is cleared again so that delayed faults wait
  // out their full delay on this run.
  stop();
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = false;
  }
  auto server = std::make_unique<HttpServer>(
      [state = state_.get()](Request request) { return state->dispatch(std::move(request)); });
  const int bound = server->start(port);
  // A server that fails to bind is discarded and 0 is returned, leaving the recorded port as it
  // was.
  if (bound == 0) return 0;
  std::lock_guard lock(state_->mutex);
  state_->server = std::move(server);
  state_->port = bound;
  return bound;
}

void Service::stop() {
  std::unique_ptr<HttpServer> server;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    // The server is taken out under the lock but stopped outside it, after the wake, so delayed
    // dispatches can take the mutex, see stopping and return while the server winds down.
    server = std::move(state_->server);
  }
  state_->wake.notify_all();
  if (server) server->stop();
}

int Service::port() const {
  std::lock_guard lock(state_->mutex);
  return state_->port;
}

std::string Service::baseUrl() const {
  std::lock_guard lock(state_->mutex);
  if (state_->port == 0 && !state_->addressWithoutSocket.empty()) return state_->addressWithoutSocket;
  return "http://127.0.0.1:" + std::to_string(state_->port);
}

void Service::serveWithoutSocket(std::string address) {
  std::lock_guard lock(state_->mutex);
  state_->addressWithoutSocket = std::move(address);
}

// Runs the same dispatch as a socket request, with faults, recording and rewriting, but without
// any HTTP.
std::optional<Reply> Service::answer(Request request) { return state_->dispatch(std::move(request)); }

void Service::route(std::string method, std::string pattern, Handler handler) {
  std::lock_guard lock(state_->mutex);
  // Appended, so routes added earlier win over later ones for the same path.
  state_->routes.push_back({std::move(method), std::move(pattern), std::move(handler)});
}

void Service::fallbackRoute(std::string method, std::string pattern, Handler handler) {
  std::lock_guard lock(state_->mutex);
  state_->fallbacks.push_back({std::move(method), std::move(pattern), std::move(handler)});
}

void Service::fixture(std::string method, std::string pattern, std::string file, int status) {
  // With no file named, the file is the pattern without its leading slashes: "/v1/genre/list.json"
  // reads v1/genre/list.json.
  if (file.empty()) file = pattern.substr(std::min(pattern.find_first_not_of('/'), pattern.size()));
  route(std::move(method), std::move(pattern), fixtureHandler(state_->fixtures, std::move(file), status));
}

void Service::replaceRoute(std::string method, std::string pattern, Handler handler) {
  std::lock_guard lock(state_->mutex);
  auto& routes = state_->routes;
  // Only the route with the same method and pattern is removed; other patterns that match the same
  // paths stay, but now lose to this one.
  std::erase_if(routes, [&](const Route& r) { return r.method == method && r.pattern == pattern; });
  routes.insert(routes.begin(), Route{std::move(method), std::move(pattern), std::move(handler)});
}

void Service::replaceFixture(std::string method, std::string pattern, std::string file, int status) {
  // Unlike fixture(), an empty file is not derived from the pattern.
  replaceRoute(std::move(method), std::move(pattern), fixtureHandler(state_->fixtures, std::move(file), status));
}

void Service::inject(std::string method, std::string pattern, Fault fault) {
  std::lock_guard lock(state_->mutex);
  // Appended, so a fault injected earlier on a matching path is applied first.
  state_->faults.push_back({std::move(method), std::move(pattern), std::move(fault)});
}

void Service::clearFaults() {
  std::lock_guard lock(state_->mutex);
  state_->faults.clear();
}

std::vector<Request> Service::requests() const {
  std::lock_guard lock(state_->mutex);
  // A copy, so the caller may read it while new requests are recorded.
  return {state_->recorded.begin(), state_->recorded.end()};
}

void Service::keepLatestRequests(std::size_t count) {
  std::lock_guard lock(state_->mutex);
  // Lowering the limit drops the oldest requests at once, not only when the next one is recorded.
  state_->recordedLimit = count;
  while (state_->recorded.size() > count) state_->recorded.pop_front();
}

std::vector<Request> Service::requestsTo(std::string_view path) const {
  std::vector<Request> matching;
  for (auto& request : requests()) {
    // Compares path, not target.
    if (request.path == path) matching.push_back(request);
  }
  return matching;
}

void Service::clearRequests() {
  std::lock_guard lock(state_->mutex);
  state_->recorded.clear();
}

void Service::setAnnouncer(std::function<void(const std::string& line)> announcer) {
  std::lock_guard lock(state_->mutex);
  state_->announcer = std::move(announcer);
}

void Service::announce(const std::string& line) const {
  std::function<void(const std::string&)> announcer;
  {
    std::lock_guard lock(state_->mutex);
    // Copied under the lock and called outside it, so an announcer may call back into Service.
    announcer = state_->announcer;
  }
  if (announcer) announcer(line);
}

std::optional<std::string> Service::readFixture(std::string_view file) const {
  return readFixtureFile(state_->fixtures, file);
}

std::optional<std::string> Service::readPrivateTable(std::string_view table) const {
  return readPrivateTableFile(state_->fixtures, table);
}

const Catalogue& Service::catalogue() const {
  // Built once, on the first call from any thread; the catalogue reads fixtures through
  // readFixture and so never sees the private tables.
  std::call_once(state_->catalogueRead, [this] {
    state_->catalogue = std::make_unique<Catalogue>([this](std::string_view file) { return readFixture(file); });
  });
  return *state_->catalogue;
}

Sessions& Service::sessions() const {
  // Seeded once from the private tables; a later edit of those files is not seen by this instance.
  std::call_once(state_->sessionsSeeded, [this] { state_->sessions = seededSessions(state_->fixtures); });
  return *state_->sessions;
}

Accounts& Service::accounts() const {
  std::call_once(state_->accountsRead, [this] {
    state_->accounts = std::make_unique<Accounts>(privateTable(state_->fixtures, kAccountsTable),
                                                  privateTable(state_->fixtures, kFacebookAccountsTable));
  });
  return *state_->accounts;
}

void addStandardRoutes(Service& service) {
  // Before the older catalogue, whose "/v1/video/<isrc>.json" would take these paths.
  addMusicMapRoutes(service);
  // With no file given, each of these serves the fixture of its own path.
  service.fixture("GET", "/v2/authentication.json");
  service.fixture("GET", "/v1/genre/list.json");
  addListRoutes(service);
  addLastFmRoutes(service);
  addFacebookRoutes(service);
  addPictureRoutes(service);
  addUserAccountRoutes(service);
  addTwitterRoutes(service);
  addCatalogueRoutes(service);
  addTrackerRoutes(service);
  addUserPlaylistRoutes(service);
  addAdServerRoutes(service);
  addMediaRoutes(service);
  addSearchRoutes(service);
  addTVRoutes(service);
  addArtistMatchRoutes(service);
  addFacebookFriendRoutes(service);
  addWebPageRoutes(service);
}

}  // namespace zarn::service
