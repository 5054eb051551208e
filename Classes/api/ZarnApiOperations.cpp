// ZarnApiWrapper: the generic fetches, the operations the application uses, and the play beacons.

#include <cctype>
#include <exception>

#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/CoreAnalytics.h"
#include "Classes/api/RequestContext.h"
#include "Classes/api/ZarnApiReading.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/model/Artist.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Redact.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"

namespace {

using zarn::api::dictionaryOf;
using zarn::api::entityOf;

bool isAbsolute(std::string_view path) {
  return path.size() >= 4 && std::tolower(static_cast<unsigned char>(path[0])) == 'h' &&
         std::tolower(static_cast<unsigned char>(path[1])) == 't' &&
         std::tolower(static_cast<unsigned char>(path[2])) == 't' &&
         std::tolower(static_cast<unsigned char>(path[3])) == 'p';
}

// A self-owned request for `path`: under the API base, or the absolute URL it spells. Nothing
// when an absolute URL does not parse.
std::shared_ptr<ZarnRequest> requestFor(std::string_view path) {
  // The request is built from the path first; for an absolute path its URL is then replaced with
  // the parsed one.
  auto request = ZarnRequest::requestWithRelativeUrl(path);
  if (!isAbsolute(path)) return request;
  auto url = ns::URL::parse(path);
  if (!url) {
    // The URL is redacted before it is logged.
    ns::logf("***ZarnApiWrapper: not a URL, not sent: {}", ns::redact::url(path));
    return nullptr;
  }
  request->setUrl(std::move(url));
  return request;
}

void logRefusedBody(const std::exception& exception) { ns::logf("error message: {}", exception.what()); }

}  // namespace

ZarnApiResult<ns::Value> ZarnApiWrapper::fetchDataFrom(std::string_view path, const std::optional<ns::Value>& params,
                                                       std::string_view method, bool requireSessionToken,
                                                       bool requireKey) const {
  auto request = requestFor(path);
  if (!request) return {std::nullopt, ZarnRequest::errorForCode(0)};
  request->setHttpVerb(std::string(method));
  request->setPostData(params);
  request->setRequireSessionToken(requireSessionToken);
  request->setAddMediaApiKeyHeader(requireKey);
  // The request's result then holds the whole envelope, from which the ZarnApiReading helpers pick
  // "result" and "total".
  request->setReturnFullResultInSucceededBlock(true);
  try {
    // Blocks this thread until the request ends; a body of a type the request cannot send throws
    // WrongDataType here.
    request->startSync();
  } catch (const ZarnRequest::WrongDataType& exception) {
    logRefusedBody(exception);
    // Neither value nor error, which sets this case apart from the code-0 result of an unparsable
    // URL.
    return {};
  }
  // A reply came when the run succeeded: an envelope, or an array.
  if (request->requestError()) return {std::nullopt, request->requestError()};
  // A reply is tagged with code 200, which resultOfType requires before it reads anything.
  return {request->result(), zarn::Error(std::string(ZarnRequest::kErrorDomain), 200)};
}

void ZarnApiWrapper::fetchDataFrom(std::string_view path, const std::optional<ns::Value>& params,
                                   std::string_view method, bool requireSessionToken, bool requireKey, bool isSecure,
                                   SuccessBlock successBlock, FailureBlock failureBlock, bool isAsync) const {
  // Both blocks are needed because exactly one of them must report the end.
  if (!successBlock || !failureBlock) {
    ns::log("***ZarnApiWrapper: a fetch needs both its blocks; nothing is sent.");
    return;
  }
  auto request = requestFor(path);
  if (!request) {
    failureBlock(ZarnRequest::errorForCode(0));
    return;
  }
  request->setHttpVerb(std::string(method));
  request->setPostData(params);
  request->setSynchronous(!isAsync);
  request->setReturnFullResultInSucceededBlock(true);
  request->setRequireSessionToken(requireSessionToken);
  request->setAddMediaApiKeyHeader(requireKey);
  request->setSecure(isSecure);
  request->setSucceededBlock([successBlock](const ns::Value& reply) { successBlock(reply); });
  request->setErrorBlock(failureBlock);
  try {
    // The caller's blocks hear the end; its callers hold no handle.
    request->start().detach();
  } catch (const ZarnRequest::WrongDataType& exception) {
    logRefusedBody(exception);
    failureBlock(ZarnRequest::errorForCode(400, std::string(exception.what())));
  }
}

ZarnApiResult<std::shared_ptr<Artist>> ZarnApiWrapper::getArtist(std::string_view artistId) const {
  return entityOf<Artist>(fetchDataFrom(catalogue::artistPath(artistId), std::nullopt, "GET", false, false));
}

ZarnApiResult<std::shared_ptr<Video>> ZarnApiWrapper::getVideo(std::string_view isrc) const {
  return entityOf<Video>(fetchDataFrom(catalogue::videoPath(isrc), std::nullopt, "GET", false, false));
}

ZarnApiResult<std::shared_ptr<Playlist>> ZarnApiWrapper::getPlaylist(std::string_view playlistId) const {
  return entityOf<Playlist>(fetchDataFrom(catalogue::playlistPath(playlistId), std::nullopt, "GET", false, false));
}

ZarnApiResult<ns::Value> ZarnApiWrapper::getEntityUrl(std::string_view entityType, std::string_view entityId) const {
  return dictionaryOf(fetchDataFrom(catalogue::entityUrlPath(entityType, entityId), std::nullopt, "GET", false, false));
}

ZarnApiResult<ns::Value> ZarnApiWrapper::getRenditionInfoForVideo(std::string_view isrc) const {
  // The last argument adds the media API key header, which no other operation in these files
  // requests.
  const auto fetched = fetchDataFrom(catalogue::renditionsPath(isrc), std::nullopt, "GET", false, true);
  auto result = dictionaryOf(fetched);
  const auto analytics = CoreAnalytics::current();
  if (!result.ok()) {
    // A missing error, meaning nothing was sent, is reported as code 0.
    analytics->logVideoFailureRenditionsRequestForISRC(std::string(isrc), fetched.error ? fetched.error->code() : 0);
    return result;
  }
  const ns::Value* renditions = ns::member(*result.value, "renditions");
  // The result is still returned as a success; an absent, non-array or empty "renditions" is only
  // reported.
  if (!renditions || !renditions->is_array() || renditions->empty()) {
    analytics->logVideoFailureNoRenditionsForISRC(std::string(isrc));
  }
  return result;
}

void ZarnApiWrapper::beaconVideo(std::string_view isrc, bool async) const {
  auto request = ZarnRequest::create();
  request->setUrl(
      ns::UrlBuilder(ns::Settings::string(kWatchingBeaconBaseUrlSetting)).path("/watchingvideo.ashx").url());
  request->setIsNonZarnApi(true);
  request->setHttpVerb("POST");
  request->setPostData(ns::Value{{"isrc", isrc}, {"sourceType", "mobile"}});
  request->setSynchronous(!async);
  request->setReleaseWhenFinished(true);
  // Empty blocks: the outcome of the beacon is dropped.
  request->setSucceededBlock([](const ns::Value&) {});
  request->setErrorBlock([](const zarn::Error&) {});
  // A beacon: nobody waits for its answer.
  request->start().detach();
}

void ZarnApiWrapper::superBeaconVideo(std::string_view isrc, std::string_view userId, bool async) const {
  auto request = ZarnRequest::create();
  // The query pairs go in this order; the country code is read from the current request context at
  // call time.
  request->setUrl(ns::UrlBuilder(ns::Settings::string(kPlayStartBeaconBaseUrlSetting))
                      .path("/Player/PlayStart.ashx")
                      .query("sourceId", ns::Settings::string(kClientGuidSetting))
                      .query("videoid", isrc)
                      .query("userId", userId)
                      .query("domain", ns::Settings::string(kWebDomainSetting))
                      .query("region", zarn::RequestContext::current()->countryCode())
                      .url());
  request->setIsNonZarnApi(true);
  request->setReleaseWhenFinished(true);
  // Unlike beaconVideo, this request sets no verb, body or blocks.
  request->setSynchronous(!async);
  // A beacon: nobody waits for its answer.
  request->start().detach();
}
