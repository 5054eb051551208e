#pragma once
// Where a link goes once the application is ready for it, over the navigator. A Facebook deep link
// is replaced by its "target_url" (watched from Facebook); a link of no known kind leaves through
// UrlOpener only when its scheme goes to the system, so an in-app scheme never comes back in; an
// application or product link opens its entity after the screen is cleared: the TV link brings the
// TV channel up (nothing while the panel is up), other entities wait for the panel to move down,
// and a screen that drops links (the tutorial) drops them. Videos, artists and playlists are
// fetched by identifier through the catalogue module (each identifier one escaped segment; a
// playlist's identifier that reads as a number under "v1", any other under "v2"); a failed fetch
// shows nothing. A fetch still in flight when the router goes away answers nobody. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Classes/api/RequestScope.h"
#include "platform/foundation/Value.h"

class LinkRouter : public std::enable_shared_from_this<LinkRouter> {
public:
  static std::shared_ptr<LinkRouter> create() { return std::make_shared<LinkRouter>(); }

  // Routes `link`: true when it opened through the system or named an entity type.
  bool open(const std::string& link);
  // Reports the link, clears the screen and opens the entity (see above).
  void checkModalsBeforeOpenEntity(const std::string& type, const std::optional<std::string>& identifier);
  // Fetches and opens an upper-case type: VIDEO, ARTIST, PLAYLIST (with an identifier), PLAYLISTS
  // and VIDEOS (menu entries). Anything else opens nothing.
  void openEntity(const std::string& type, const std::optional<std::string>& identifier);

private:
  void videoArrived(const ns::Value& result);
  void artistArrived(const ns::Value& result);
  void playlistArrived(const ns::Value& result);

  zarn::RequestScope fetches_;
};
