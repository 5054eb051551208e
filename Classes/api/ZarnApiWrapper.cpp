/*
 * Resolves the web-API base URLs and hosts from the settings and holds the wrapper singleton. Each
 * base is read anew on every call and stripped of trailing slashes. The main base picks the
 * staging or production setting by the current request context, while the search and music-map
 * bases use fixed settings.
 */
#include "Classes/api/ZarnApiWrapper.h"

#include "Classes/api/RequestContext.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"

namespace {

std::string baseSetting(std::string_view key) {
  std::string base = ns::Settings::string(key);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string hostOf(std::string_view key) {
  const auto url = ns::URL::parse(ns::Settings::string(key));
  if (!url || url->host().empty()) return {};
  return url->port() ? url->host() + ":" + std::to_string(*url->port()) : url->host();
}

}  // namespace

ZarnApiWrapper& ZarnApiWrapper::sharedInstance() {
  static ns::SingletonHolder<ZarnApiWrapper> holder;
  return holder.get();
}

bool ZarnApiWrapper::useStagingApi() const { return zarn::RequestContext::current()->usesStagingApi(); }

std::string ZarnApiWrapper::apiBaseUrl() const {
  return baseSetting(useStagingApi() ? kApiStagingBaseUrlSetting : kApiBaseUrlSetting);
}

// The same string as apiBaseUrl, so it follows the staging switch too.
std::string ZarnApiWrapper::apiSecureBaseUrl() const { return apiBaseUrl(); }

std::string ZarnApiWrapper::apiSearchBaseUrl() const { return baseSetting(kApiSearchBaseUrlSetting); }

std::string ZarnApiWrapper::apiMusicMapsBaseUrl() const { return baseSetting(kApiBaseUrlSetting); }

std::string ZarnApiWrapper::productionApiHost() const { return hostOf(kApiBaseUrlSetting); }

std::string ZarnApiWrapper::apiProxyHost() const { return hostOf(kApiProxyBaseUrlSetting); }

// The older catalogue operations live in ZarnApiOperations.cpp and ZarnApiCatalogue.cpp.
