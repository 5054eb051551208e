/*
 * Turns an incoming URL into an action. classifyLink sorts a link into a Facebook deep link, some
 * other link, or an entity link with a type and an identifier. open handles the first two kinds
 * itself and hands entities to checkModalsBeforeOpenEntity. That method clears the screen through
 * the navigator, then runs openEntity directly or after the TV panel has moved down. openEntity
 * starts catalogue fetches held in fetches_, whose completions are bound weakly to the router and
 * pass the parsed model back to the navigator.
 */
#include "Classes/application/LinkRouter.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/model/Artist.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/LinkClassifier.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/UrlOpener.h"
#include "Classes/shell/ZarnAlertManager.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Redact.h"
#include "platform/foundation/Settings.h"
#include "platform/vendor/facebook/LegacyFacade.h"

namespace {

// The type code given to Playlist::initFromDictionary for playlists reached through a link.
constexpr std::int64_t kLinkedPlaylistType = 3;

// The session's legacy Facebook facade decides whether the link is one of its own; with no facade
// the link is not treated as a Facebook link.
bool isFacebookDeepLink(const std::string& link) {
  const auto facade = ZMSession::sharedInstance().facebookDeprecated();
  return facade && facade->handleOpenURL(link);
}

// Each byte is cast to unsigned char before the change, because toupper and tolower accept only
// values in the unsigned char range or EOF. Example: "video" with toupper gives "VIDEO".
std::string withCase(std::string text, int (*change)(int)) {
  for (auto& c : text) c = static_cast<char>(change(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool LinkRouter::open(const std::string& url) {
  std::string link = url;
  const std::string domain = ns::Settings::string(kWebDomainSetting);
  // The web domain setting is read on every call and is passed to classifyLink together with
  // whether Facebook claimed the link.
  auto kind = zarn::classifyLink(link, domain, isFacebookDeepLink(link));
  // A Facebook deep link without a target fails. With a target, the target is classified again
  // with the Facebook flag forced off, and its watches are credited to Facebook.
  if (const auto* facebook = std::get_if<zarn::FacebookDeepLink>(&kind)) {
    if (!facebook->targetUrl) return false;
    link = *facebook->targetUrl;
    AnalyticsManager::defaultManager().setWatchBreadcrumbSource("Facebook");
    kind = zarn::classifyLink(link, domain, false);
  }
  if (std::holds_alternative<zarn::OtherLink>(kind)) {
    // Only what the system may open leaves; an in-app scheme never comes back in here.
    if (zarn::UrlOpener::routeFor(link) != zarn::UrlRoute::System) {
      ns::log(ns::LogLevel::Warning, "***ZarnAppDelegate: a link of no known kind was not opened");
      return false;
    }
    return zarn::UrlOpener::sharedOpener().openURL(link);
  }
  if (std::holds_alternative<zarn::FacebookDeepLink>(kind)) return false;  // a target that is itself one
  const auto& entity = std::get<zarn::EntityLink>(kind);
  // An entity with an empty type is refused; the identifier may still be missing here and is
  // checked per type in openEntity.
  if (entity.type.empty()) return false;
  // open reports success as soon as the entity is handed on, before any fetch or screen change has
  // happened.
  checkModalsBeforeOpenEntity(entity.type, entity.identifier);
  return true;
}

void LinkRouter::checkModalsBeforeOpenEntity(const std::string& type, const std::optional<std::string>& identifier) {
  // The type is compared in upper case and reported in lower case, so "Video", "VIDEO" and "video"
  // all behave alike.
  const std::string upperType = withCase(type, ::toupper);
  AnalyticsManager::defaultManager().logEvent("application_openUrl", "EntityType", withCase(type, ::tolower));

  const auto navigator = zarn::navigator();
  // The panel's state is read before clearForLink runs, since clearForLink may quit the player.
  const bool panelUp = navigator->isTVPanelUp();
  if (upperType == "TV") {
    // A TV link while the panel is up does nothing. Otherwise TV is shown only if clearForLink
    // lets the link through, which the tutorial does not.
    if (panelUp || !navigator->clearForLink()) return;
    navigator->showTV();
    return;
  }
  if (panelUp) {
    // The entity opens only after the panel has docked, through a call bound weakly to the router
    // with the upper-case type and identifier.
    navigator->moveTVPanelDown(ns::bindWeak(weak_from_this(), &LinkRouter::openEntity, upperType, identifier));
    return;
  }
  if (navigator->clearForLink()) openEntity(upperType, identifier);
}

void LinkRouter::openEntity(const std::string& type, const std::optional<std::string>& identifier) {
  // An identifier that is present but empty counts as none. VIDEO, ARTIST and PLAYLIST links then
  // open nothing, while PLAYLISTS and VIDEOS need no identifier.
  const bool hasIdentifier = identifier && !identifier->empty();
  // Fetch errors are swallowed, so a bad identifier opens nothing and shows no alert.
  const auto ignoreError = [](const zarn::Error&) {};
  if (type == "VIDEO" && hasIdentifier) {
    ns::log("Playing Video from URL");
    // fetches_ holds each request so it stays alive while in flight; its completion reaches the
    // router only through a weak binding.
    fetches_.hold(
        catalogue::video(*identifier)
            ->startAsyncWithCompletion(ns::bindWeak(weak_from_this(), &LinkRouter::videoArrived), ignoreError));
  } else if (type == "ARTIST" && hasIdentifier) {
    fetches_.hold(
        catalogue::artist(*identifier)
            ->startAsyncWithCompletion(ns::bindWeak(weak_from_this(), &LinkRouter::artistArrived), ignoreError));
  } else if (type == "PLAYLIST" && hasIdentifier) {
    fetches_.hold(
        catalogue::linkedPlaylist(*identifier)
            ->startAsyncWithCompletion(ns::bindWeak(weak_from_this(), &LinkRouter::playlistArrived), ignoreError));
  } else if (type == "PLAYLISTS") {
    zarn::navigator()->showMenuEntry(zarn::MenuEntry::Playlists);
  } else if (type == "VIDEOS") {
    zarn::navigator()->showMenuEntry(zarn::MenuEntry::Videos);
  }
}

void LinkRouter::videoArrived(const ns::Value& result) {
  // The fetched video plays as a session started by a video, over whatever is on top.
  zarn::navigator()->play(zarn::VideoPlayback::ofVideo(Video::initFromDictionary(result), zarn::kSessionByVideo));
}

void LinkRouter::artistArrived(const ns::Value& result) {
  // The parsed artist goes to the navigator with an empty source string.
  zarn::navigator()->showArtist(Artist::initFromDictionary(result), "");
}

void LinkRouter::playlistArrived(const ns::Value& result) {
  ns::logf(ns::LogLevel::Debug, "return result: {}", ns::redact::json(result));
  // A linked playlist plays from its first video; the playlist screen is for playlists picked in a list.
  const auto playlist = Playlist::initFromDictionary(result, kLinkedPlaylistType);
  // A result that does not parse into a playlist shows the content-not-available alert instead of
  // playing.
  if (!playlist) {
    zarn::ZarnAlertManager::defaultManager().showContentNotAvailableAlert();
    return;
  }
  zarn::navigator()->play(zarn::VideoPlayback::ofPlaylist(playlist));
}
